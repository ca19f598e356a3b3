#include "platform/packages/CharacterMotor.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

namespace {
constexpr float kSkin = 0.02f;
}  // namespace

bool CharacterMotor::probeGround(Physics& physics, const SceneObject& self, Vec3 from, float length,
                                 Vec3& point) {
  Ground& g = ground_;
  // The probe is a vertical segment: the cells under its foot say whether
  // anything it could meet moved since.
  if (g.valid && from == g.from && mask == g.mask && (g.found ? g.distance <= length : length <= g.length) &&
      physics.lastSolidChange(from - Vec3(0.0f, std::max(length, g.length), 0.0f), from) <= g.stamp) {
    point = g.point;
    return g.found;
  }
  RaycastHit hit;
  g.found = physics.probeDown(from, length, hit, mask, &self);
  g.valid = true;
  g.from = from;
  g.length = length;
  g.distance = hit.distance;
  g.point = hit.point;
  g.mask = mask;
  g.stamp = physics.solidStamp();
  point = hit.point;
  return g.found;
}

void CharacterMotor::move(SceneObject& object, Vec3 planar, float dt) {
  Physics& physics = object.world().physics();
  Transform& t = object.transform();
  Vec3 pos = t.position();
  planar.y = 0.0f;

  // Horizontal: a capsule whose bottom sits stepHeight up, so that low steps
  // are passed over and then snapped onto by the ground probe.
  const float bodyHeight = std::max(height - stepHeight, 2.0f * radius);
  Vec3 remaining = planar;
  for (int i = 0; i < 3 && glm::length(remaining) > 1e-5f; ++i) {
    Vec3 center = pos + Vec3{0.0f, stepHeight + bodyHeight * 0.5f, 0.0f};
    RaycastHit hit;
    if (!physics.capsuleCast(center, radius, bodyHeight, remaining, hit, mask, &object)) {
      pos += remaining;
      break;
    }
    Vec3 n{hit.normal.x, 0.0f, hit.normal.z};
    float nl = glm::length(n);
    if (nl < 1e-4f || glm::dot(remaining, n) >= 0.0f) {
      // Touching while moving away (or a floor-like contact): no obstacle.
      pos += remaining;
      break;
    }
    n /= nl;
    float len = glm::length(remaining);
    Vec3 dir = remaining / len;
    float advance = std::max(0.0f, hit.distance - kSkin);
    pos += dir * advance;
    remaining = dir * (len - advance);
    remaining -= n * glm::dot(remaining, n);
  }

  // Vertical: gravity, landing and snapping down steps.
  verticalSpeed -= gravity * dt;
  float dy = verticalSpeed * dt;
  float above = stepHeight + 0.05f;
  float probe = above + std::max(-dy, 0.0f) + (grounded ? groundSnap : 0.01f);
  Vec3 ground(0.0f);
  const bool found = probeGround(physics, object, pos + Vec3{0.0f, above, 0.0f}, probe, ground);
  if (found && verticalSpeed <= 0.0f) {
    pos.y = ground.y;
    verticalSpeed = 0.0f;
    grounded = true;
  } else {
    pos.y += dy;
    grounded = false;
  }
  t.setPosition(pos);
}

}  // namespace sf
