#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/packages/CameraController.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace sf {

// Third-person camera: sits at horizontalAngle around the target's vertical
// axis, pitched by verticalAngle, `height` above and `distance` away from it,
// looking at the target. Outside code may write the four live values at any
// time; the camera takes them up on its next frame. The look drag orbits it.
// With avoidWalls a drawn solid between the target and the camera (not a
// fighter) pulls the camera in front of it, looking the same way.
class OrbitCamera final : public CameraController {
 public:
  Ref<SceneObject> target;
  float horizontalAngle = 0.0f;  // degrees
  float verticalAngle = 10.0f;   // degrees
  float height = 3.0f;
  float distance = 5.0f;
  float lookHeight = 1.4f;  // point on the target looked at
  float dragSpeed = 0.3f;   // degrees per screen unit
  float minVerticalAngle = -30.0f;
  float maxVerticalAngle = 70.0f;
  float followSharpness = 0.0f;  // 0 snaps; otherwise exponential follow per second
  bool dragEnabled = true;
  bool avoidWalls = false;
  float wallMargin = 0.25f;  // kept between the camera and the wall

  void created() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<OrbitCamera>& c);

 private:
  Vec3 clearOf(Vec3 look, Vec3 pos);

  bool placed_ = false;
  Vec3 focus_{0.0f};
  std::vector<RaycastHit> hits_;
};

}  // namespace sf
