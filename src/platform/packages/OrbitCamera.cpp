#include "platform/packages/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace sf {

void OrbitCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const Input& in = world().input();
  // Only a drag is clamped: values written from outside are taken as they are.
  if (dragEnabled && (in.look.x != 0.0f || in.look.y != 0.0f)) {
    horizontalAngle = std::fmod(horizontalAngle + in.look.x * dragSpeed, 360.0f);
    verticalAngle = std::clamp(verticalAngle - in.look.y * dragSpeed, minVerticalAngle, maxVerticalAngle);
  }

  Vec3 goal = t->transform().position();
  float dt = world().time().unscaledDeltaTime;
  if (!placed_ || followSharpness <= 0.0f) {
    focus_ = goal;
  } else {
    focus_ += (goal - focus_) * (1.0f - std::exp(-followSharpness * dt));
  }
  placed_ = true;

  // Behind the target at the horizontal angle: angle 0 looks along +Z.
  Quat orbit = quatFromEuler({verticalAngle, horizontalAngle, 0.0f});
  Vec3 back = orbit * Vec3{0.0f, 0.0f, -distance};
  Vec3 pos = focus_ + Vec3{0.0f, height, 0.0f} + back;
  Vec3 look = focus_ + Vec3{0.0f, lookHeight, 0.0f};
  transform().setPosition(pos);
  Vec3 dir = look - pos;
  if (glm::length(dir) > 1e-4f) transform().setRotation(lookRotation(glm::normalize(dir)));
  placed();
}

void OrbitCamera::reflect(ClassBuilder<OrbitCamera>& c) {
  c.field("target", &OrbitCamera::target)
      .field("horizontalAngle", &OrbitCamera::horizontalAngle)
      .field("verticalAngle", &OrbitCamera::verticalAngle)
      .field("height", &OrbitCamera::height)
      .field("distance", &OrbitCamera::distance)
      .field("lookHeight", &OrbitCamera::lookHeight)
      .field("dragSpeed", &OrbitCamera::dragSpeed)
      .field("minVerticalAngle", &OrbitCamera::minVerticalAngle)
      .field("maxVerticalAngle", &OrbitCamera::maxVerticalAngle)
      .field("followSharpness", &OrbitCamera::followSharpness)
      .field("dragEnabled", &OrbitCamera::dragEnabled);
}

}  // namespace sf
