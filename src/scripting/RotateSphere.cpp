/*
 * Moves its object along z each frame and turns it about x, reversing both at the two ends.
 */
#include "scripting/RotateSphere.h"

namespace sf {

namespace {
constexpr float kBackEnd = -309.79f;
constexpr float kFrontEnd = -299.0f;
constexpr float kSpeed = 1.0f;  // units per second
constexpr float kRoll = 30.0f;  // degrees per second
}  // namespace

void RotateSphere::started() { rightSide = true; }

void RotateSphere::update() {
  const float z = transform().position().z;
  // Between the ends neither test holds and the direction is kept. A step past an end, say to
  // -309.9, is turned back on the next update.
  if (z <= kBackEnd) rightSide = true;
  if (z >= kFrontEnd) rightSide = false;
  const float dt = world().time().deltaTime;
  const float dir = rightSide ? 1.0f : -1.0f;
  // A frame of 0.02 s moves 0.02 units and turns 0.6 degrees.
  transform().translate(Vec3{0.0f, 0.0f, dir * kSpeed * dt});
  transform().rotate(Vec3{dir * kRoll * dt, 0.0f, 0.0f});
}

void RotateSphere::reflect(ClassBuilder<RotateSphere>& c) { c.field("rightSide", &RotateSphere::rightSide); }

}  // namespace sf
