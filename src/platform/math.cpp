/*
 * Converts between Euler angles, directions and quaternions, and steps or blends values towards a
 * target.
 */
#include "platform/math.h"

#include <cmath>

namespace sf {

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(Quat q) {
  // Inverse of quatFromEuler (Y * X * Z order).
  const Mat4 m = glm::mat4_cast(glm::normalize(q));
  const float sx = -m[2][1];
  const float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
  float y = 0.0f;
  float z = 0.0f;
  // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis, so z stays 0 and
  // y takes the whole turn.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  Vec3 deg = glm::degrees(Vec3{x, y, z});
  for (int i = 0; i < 3; ++i) {
    // Brings results into 0..360: -30 becomes 330.
    if (deg[i] < 0.0f) deg[i] += 360.0f;
  }
  return deg;
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat{1, 0, 0, 0};
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // Forward is parallel to up, which leaves no sideways axis; for forward (0, 1, 0) this gives
  // right (1, 0, 0).
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, -1}, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float lerpAngle(float a, float b, float t) {
  // Takes the shorter way round: from 350 to 10, -340 becomes 20, so t = 0.5 gives 360. The result
  // is not wrapped.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return a + d * glm::clamp(t, 0.0f, 1.0f);
}

}  // namespace sf
