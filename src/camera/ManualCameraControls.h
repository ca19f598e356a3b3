#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Camera;
class fixedCameraRotation;

// Shows the manual camera's turn controls only while they can turn what the
// player sees: while the camera they turn is the one looked through and
// follows its own controller. A rig zone, the automatic camera or a
// cutscene taking the view hides them (letting go of a held button); the
// view coming back shows them again.
class ManualCameraControls final : public Component {
 public:
  Ref<fixedCameraRotation> cameraRotation;  // its tpCamera is the turned camera
  Ref<SceneObject> controls;                // the group shown and hidden

  void created() override;
  void enabled() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<ManualCameraControls>& c);

 private:
  bool turnedCameraInView();
  void apply();

  std::vector<Camera*> cameras_;
  std::uint64_t camerasVersion_ = ~std::uint64_t{0};
};

}  // namespace sf
