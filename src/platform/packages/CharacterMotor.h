#pragma once

#include <cstdint>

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

  bool grounded = false;
  float verticalSpeed = 0.0f;

  // Moves `object` by the horizontal displacement `planar` plus gravity over dt.
  void move(SceneObject& object, Vec3 planar, float dt);
  void jump(float speed) {
    verticalSpeed = speed;
    grounded = false;
  }

 private:
  // The last ground probe: taken again only when the character moved, the
  // probe grew past it, or a solid changed under it since.
  struct Ground {
    bool valid = false;
    bool found = false;
    Vec3 from{0.0f};
    float length = 0.0f;
    float distance = 0.0f;
    Vec3 point{0.0f};
    LayerMask mask = 0;
    std::uint64_t stamp = 0;
  };
  bool probeGround(Physics& physics, const SceneObject& self, Vec3 from, float length, Vec3& point);
  Ground ground_;
};

}  // namespace sf
