/*
 * Each late update compares the object of the camera being looked through with the object of the
 * controller's turned camera, and switches the controls group to match. The camera list is kept
 * between frames and refilled only when the world's structure version moves.
 */
#include "camera/ManualCameraControls.h"

#include "camera/fixedCameraRotation.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void ManualCameraControls::created() { cameras_.reserve(8); }

bool ManualCameraControls::turnedCameraInView() {
  const fixedCameraRotation* rotation = cameraRotation.get();
  const OrbitCamera* turned = rotation ? rotation->tpCamera.get() : nullptr;
  if (!turned || !turned->isActiveAndEnabled()) return false;
  // Cameras come and go with the scene's structure, not from frame to frame.
  if (camerasVersion_ != world().structureVersion()) {
    camerasVersion_ = world().structureVersion();
    cameras_.clear();
    world().findObjectsOfType(cameras_, true);
  }
  const Camera* view = Camera::view(cameras_);
  // Compares the owning objects, because the view is a Camera and the turned one an OrbitCamera,
  // two different components.
  return view && &view->object() == &turned->object();
}

void ManualCameraControls::apply() {
  SceneObject* group = controls.get();
  if (!group) return;
  const bool show = turnedCameraInView();
  if (group->activeSelf() != show) group->setActive(show);
}

void ManualCameraControls::enabled() { apply(); }

void ManualCameraControls::lateUpdate() { apply(); }

void ManualCameraControls::reflect(ClassBuilder<ManualCameraControls>& c) {
  c.field("cameraRotation", &ManualCameraControls::cameraRotation)
      .field("controls", &ManualCameraControls::controls);
}

}  // namespace sf
