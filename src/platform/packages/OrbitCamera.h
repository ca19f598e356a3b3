#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/packages/CameraController.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace sf {

class AICharacter;

// Third-person camera: sits at horizontalAngle around the target's vertical
// axis, pitched by verticalAngle, `height` above and `distance` away from it,
// looking at the target. Outside code may write the four live values at any
// time; the camera takes them up on its next frame. The look drag orbits it.
// With avoidWalls a drawn solid between the target and the camera (not a
// fighter) pulls the camera in front of it, looking the same way. `shoulder`
// sets the view beside the target, so that what it faces shows past it.
// In a fight it frames the duel: the enemy that hunts the target (the one
// striking first, else the nearest within frameRange) becomes `opponent`,
// and the view turns, beyond the horizontal angle it was given, just enough
// to keep the opponent within frameAngle of its middle; it turns back when
// the fight is over. The live values stay as they were written.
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
  float shoulder = 0.0f;     // metres to the right of the target
  float frameRange = 8.0f;   // 0: no framing
  float frameAngle = 16.0f;  // degrees
  float frameSharpness = 4.0f;
  Ref<SceneObject> opponent;  // read only

  void created() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<OrbitCamera>& c);

 private:
  Vec3 clearOf(Vec3 look, Vec3 pos);
  SceneObject* findOpponent(const SceneObject& target);
  void frame(const SceneObject& target, float dt);

  bool placed_ = false;
  Vec3 focus_{0.0f};
  float frameYaw_ = 0.0f;  // degrees turned beyond horizontalAngle to keep the opponent in view
  std::vector<RaycastHit> hits_;
  std::vector<AICharacter*> brains_;
  std::uint64_t brainsFor_ = ~std::uint64_t{0};
};

}  // namespace sf
