#include "camera/FollowCamera.h"

#include "camera/RigMath.h"
#include "platform/world.h"

namespace sf {

void FollowCamera::record(const SceneObject& t) {
  offset = t.transform().position() - transform().position();
  // The heading towards the target, which the camera takes up as it looks at
  // it; straight above the target, its own heading.
  const bool level = glm::length(Vec2{offset.x, offset.z}) > 1e-4f;
  yaw_ = level ? rig::yawOf(offset) : rig::yawOf(transform());
  headingOffset_ = rig::turned(-yaw_, offset);
  recorded_ = true;
}

void FollowCamera::started() {
  if (SceneObject* t = target.get()) record(*t);
}

void FollowCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  if (!recorded_) record(*t);
  const float dt = world().time().deltaTime;
  yaw_ = lerpAngle(yaw_, rig::yawOf(t->transform()), rig::fraction(dt * damping));
  const Vec3 goal = t->transform().position();
  transform().setPosition(goal - rig::turned(yaw_, headingOffset_));
  transform().lookAt(goal);
  placed();
}

void FollowCamera::reflect(ClassBuilder<FollowCamera>& c) {
  c.field("target", &FollowCamera::target)
      .field("damping", &FollowCamera::damping)
      .field("offset", &FollowCamera::offset);
}

}  // namespace sf
