#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/physics.h"

namespace sf {

class SceneObject;
class World;

// Moves an upright capsule through the level's solid colliders: slides along
// walls, climbs steps up to stepHeight, falls with gravity and snaps to the
// ground. Not a component: controllers own one.
class CharacterMotor {
 public:
  float radius = 0.4f;
  float height = 1.8f;
  float stepHeight = 0.35f;
  float gravity = 20.0f;
  float groundSnap = 0.3f;
  LayerMask mask = kAllLayers;

  CharacterMotor() { hits_.reserve(8); }

  bool grounded = false;
  float verticalSpeed = 0.0f;

  // Moves `object` by the horizontal displacement `planar` plus gravity over dt.
  void move(SceneObject& object, Vec3 planar, float dt);
  void jump(float speed) {
    verticalSpeed = speed;
    grounded = false;
  }

 private:
  std::vector<RaycastHit> hits_;
};

}  // namespace sf
