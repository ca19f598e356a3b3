/*
 * The source camera is looked up once at start, replacing any reference set before; each late
 * update then copies its field of view if both cameras exist.
 */
#include "camera/cameraCopier.h"

#include "platform/render.h"

namespace sf {

void cameraCopier::started() { thisCamera = object().getComponent<Camera>(); }

void cameraCopier::lateUpdate() {
  Camera* to = CamToCopy.get();
  const Camera* from = thisCamera.get();
  if (to && from) to->fieldOfView = from->fieldOfView;
}

void cameraCopier::reflect(ClassBuilder<cameraCopier>& c) {
  c.field("CamToCopy", &cameraCopier::CamToCopy).field("thisCamera", &cameraCopier::thisCamera);
}

}  // namespace sf
