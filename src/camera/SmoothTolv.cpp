/*
 * Eases heading and height separately toward the target's, then sits the full distance behind
 * along the eased heading and looks at the target.
 */
#include "camera/SmoothTolv.h"

#include "camera/RigMath.h"
#include "platform/world.h"

namespace sf {

void SmoothTolv::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const float dt = world().time().deltaTime;
  const Vec3 goal = t->transform().position();
  // The clamped fraction keeps a long frame from overshooting: at damping 3, 0.02 s closes 6% of
  // the gap and 0.5 s all of it.
  const float yaw =
      lerpAngle(rig::yawOf(transform()), rig::yawOf(t->transform()), rig::fraction(rotationDamping * dt));
  const float y = glm::mix(transform().position().y, goal.y + height, rig::fraction(heightDamping * dt));
  Vec3 pos = goal - rig::turned(yaw, kForward) * distance;
  pos.y = y;
  transform().setPosition(pos);
  transform().lookAt(goal);
  placed();
}

void SmoothTolv::reflect(ClassBuilder<SmoothTolv>& c) {
  c.field("target", &SmoothTolv::target)
      .field("distance", &SmoothTolv::distance)
      .field("height", &SmoothTolv::height)
      .field("heightDamping", &SmoothTolv::heightDamping)
      .field("rotationDamping", &SmoothTolv::rotationDamping);
}

}  // namespace sf
