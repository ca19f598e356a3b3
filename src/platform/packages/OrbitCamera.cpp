/*
 * Places the camera behind its target in lateUpdate, after the frame's updates have moved the
 * target. A drag changes the two angles, the focus point follows the target, and position and
 * rotation are worked out from both; clearOf() may then shorten the distance. Without a target the
 * camera stays where it is.
 */
#include "platform/packages/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/Character.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void OrbitCamera::created() { hits_.reserve(16); }

// Walks from the look point toward the camera and stops at the first hit that counts, so
// raycastAll has to list the nearest hits first.
Vec3 OrbitCamera::clearOf(Vec3 look, Vec3 pos) {
  const Vec3 d = pos - look;
  const float len = glm::length(d);
  if (len < 1e-3f) return pos;
  const Vec3 dir = d / len;
  const int n = world().physics().raycastAll(look, dir, len, hits_);
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits_[static_cast<std::size_t>(i)];
    // Fighters (the target's own body among them) and unseen bounds never
    // push the view in: only what is drawn can hide the target.
    const SceneObject& o = h.collider->object();
    if (o.getComponentInParent<Character>() || !o.getComponentInChildren<MeshRenderer>()) continue;
    // A wall 2 m away with a margin of 0.25 puts the camera at 1.75 m; one at 0.4 m would give
    // 0.15, which is raised to 0.3.
    return look + dir * std::max(h.distance - wallMargin, 0.3f);
  }
  return pos;
}

void OrbitCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const Input& in = world().input();
  // Only a drag is clamped: values written from outside are taken as they are.
  if (dragEnabled && (in.look.x != 0.0f || in.look.y != 0.0f)) {
    // 350 degrees plus a drag of 100 units at 0.3 gives 380, which wraps to 20.
    horizontalAngle = std::fmod(horizontalAngle + in.look.x * dragSpeed, 360.0f);
    verticalAngle = std::clamp(verticalAngle - in.look.y * dragSpeed, minVerticalAngle, maxVerticalAngle);
  }

  Vec3 goal = t->transform().position();
  float dt = world().time().unscaledDeltaTime;
  // The first frame snaps, so the camera does not glide in from the origin. A later change of
  // target is followed smoothly if followSharpness is above 0.
  if (!placed_ || followSharpness <= 0.0f) {
    focus_ = goal;
  } else {
    // Independent of frame rate: at sharpness 5, one step of 0.1 s covers 39% of the gap, and so
    // do two steps of 0.05 s together.
    focus_ += (goal - focus_) * (1.0f - std::exp(-followSharpness * dt));
  }
  placed_ = true;

  // Behind the target at the horizontal angle: angle 0 looks along +Z.
  Quat orbit = quatFromEuler({verticalAngle, horizontalAngle, 0.0f});
  Vec3 back = orbit * Vec3{0.0f, 0.0f, -distance};
  Vec3 pos = focus_ + Vec3{0.0f, height, 0.0f} + back;
  Vec3 look = focus_ + Vec3{0.0f, lookHeight, 0.0f};
  Vec3 dir = look - pos;
  // Taken from the unshortened position; clearOf() moves the camera along this same line, so the
  // rotation still fits.
  if (glm::length(dir) > 1e-4f) transform().setRotation(lookRotation(glm::normalize(dir)));
  transform().setPosition(avoidWalls ? clearOf(look, pos) : pos);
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
      .field("dragEnabled", &OrbitCamera::dragEnabled)
      .field("avoidWalls", &OrbitCamera::avoidWalls)
      .field("wallMargin", &OrbitCamera::wallMargin);
}

}  // namespace sf
