#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/packages/CameraController.h"
#include "platform/reflect.h"

namespace sf {

// Follows behind its target and swings round as the target turns, keeping
// the distance and height it started with.
class FollowCamera final : public CameraController {
 public:
  Ref<SceneObject> target;
  float damping = 1.0f;
  Vec3 offset{0.0f};  // target position minus camera position, at the start

  void started() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<FollowCamera>& c);

 private:
  void record(const SceneObject& t);
  bool recorded_ = false;
  // The start offset seen from the start heading, so that the camera
  // follows from the side it was placed on rather than jumping behind.
  Vec3 headingOffset_{0.0f};
  float yaw_ = 0.0f;
};

}  // namespace sf
