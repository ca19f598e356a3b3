/*
 * Places an orbiting camera after the frame's movement. lateUpdate() applies the drag, moves
 * focus_ toward the target, lets frame() adjust the extra yaw for an opponent, and then builds
 * position and rotation from the result. frame() measures from focus_, so the focus must be moved
 * first. The extra turn is kept in frameYaw_, apart from horizontalAngle, which only the drag
 * changes here.
 */
#include "platform/packages/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void OrbitCamera::created() { hits_.reserve(16); }

// Casts from the looked-at point out to the wanted camera position and stops short of the first
// hit that counts, in the order raycastAll returns them.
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
    // A wall 3 m out with a margin of 0.25 puts the camera at 2.75 m. The floor of 0.3 m keeps it
    // from reaching or passing the looked-at point when the wall is very close.
    return look + dir * std::max(h.distance - wallMargin, 0.3f);
  }
  return pos;
}

namespace {
// Maps degrees into -180 up to, not including, 180: 190 becomes -170. The second fmod is needed
// because the first keeps the sign of a negative input.
float wrap180(float a) { return std::fmod(std::fmod(a + 180.0f, 360.0f) + 360.0f, 360.0f) - 180.0f; }
}  // namespace

SceneObject* OrbitCamera::findOpponent(const SceneObject& target) {
  World& w = world();
  // The list of AI characters is gathered again only when the world's structure version differs,
  // sparing a search each frame.
  if (brainsFor_ != w.structureVersion()) {
    brainsFor_ = w.structureVersion();
    brains_.clear();
    w.findObjectsOfType(brains_, true);
  }
  // The followed object may be a part of the fighter, while an AICharacter targets the fighter's
  // own object, so the comparison uses the latter.
  const Character* self = target.getComponentInParent<Character>();
  const SceneObject* who = self ? &self->object() : &target;
  const Vec3 at = target.transform().position();
  auto hunts = [&](const AICharacter* ai) {
    if (!ai->isActiveAndEnabled() || ai->target.get() != who) return false;
    const Character* ch = ai->object().getComponent<Character>();
    if (ch && ch->isDead) return false;
    Vec3 d = ai->transform().position() - at;
    d.y = 0.0f;
    return glm::length(d) <= frameRange;
  };
  // The one it has stays while it fights; one that strikes comes first.
  SceneObject* best = nullptr;
  float bestScore = 1e9f;
  for (const AICharacter* ai : brains_) {
    if (!hunts(ai)) continue;
    const bool striking = ai->state == AICharacter::State::WindUp || ai->state == AICharacter::State::Attack;
    // Lowest score wins. A striker 5 m away scores 1 and beats an idle enemy at 2 m. The present
    // opponent's bonus of 2 stops the view flicking between two at nearly equal distance.
    float score = glm::distance(ai->transform().position(), at) - (striking ? 4.0f : 0.0f);
    if (&ai->object() == opponent.get()) score -= 2.0f;
    if (score < bestScore) {
      bestScore = score;
      best = &ai->object();
    }
  }
  return best;
}

void OrbitCamera::frame(const SceneObject& target, float dt) {
  SceneObject* o = frameRange > 0.0f ? findOpponent(target) : nullptr;
  opponent = o;
  // Without an opponent the goal is no extra turn, so the view eases back.
  float goal = 0.0f;
  if (o) {
    // Where the opponent stands as the view sees it: turn the view by as much
    // as it strays past frameAngle.
    const float yaw = horizontalAngle + frameYaw_;
    const Quat orbit = quatFromEuler({0.0f, yaw, 0.0f});
    const Vec3 eye = focus_ + orbit * Vec3{shoulder, 0.0f, -distance};
    const Vec3 d = o->transform().position() - eye;
    const float bearing = glm::degrees(std::atan2(d.x, d.z));
    const float off = wrap180(bearing - yaw);
    // Inside the limit the present turn is held. With frameAngle 16, an opponent 20 degrees to the
    // right adds 4, and one 20 to the left takes away 4.
    goal = frameYaw_;
    if (off > frameAngle) goal += off - frameAngle;
    if (off < -frameAngle) goal += off + frameAngle;
  }
  // The exponential gives the same easing at different frame rates and never overshoots: sharpness
  // 4 at 1/60 s covers about 6 percent of the gap. Zero sharpness jumps straight there.
  const float k = frameSharpness > 0.0f ? 1.0f - std::exp(-frameSharpness * dt) : 1.0f;
  // Wrapping the difference makes the turn go the short way round.
  frameYaw_ = wrap180(frameYaw_ + wrap180(goal - frameYaw_) * k);
}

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
  // Unscaled time keeps the camera following at its usual rate while game time is slowed or
  // stopped.
  float dt = world().time().unscaledDeltaTime;
  // The first placement snaps, or the view would glide in from the origin.
  if (!placed_ || followSharpness <= 0.0f) {
    focus_ = goal;
  } else {
    focus_ += (goal - focus_) * (1.0f - std::exp(-followSharpness * dt));
  }
  placed_ = true;

  frame(*t, dt);
  // Behind the target at the horizontal angle: angle 0 looks along +Z.
  const float yaw = horizontalAngle + frameYaw_;
  Quat orbit = quatFromEuler({verticalAngle, yaw, 0.0f});
  Vec3 back = orbit * Vec3{0.0f, 0.0f, -distance};
  // Built from yaw alone, so the shoulder offset stays level whatever the pitch. It is added to
  // both position and look point, which shifts the view sideways without turning it.
  const Vec3 side = quatFromEuler({0.0f, yaw, 0.0f}) * Vec3{shoulder, 0.0f, 0.0f};
  Vec3 pos = focus_ + Vec3{0.0f, height, 0.0f} + back + side;
  Vec3 look = focus_ + Vec3{0.0f, lookHeight, 0.0f} + side;
  Vec3 dir = look - pos;
  // When both points coincide there is no direction to normalize, so the last rotation stays.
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
      .field("wallMargin", &OrbitCamera::wallMargin)
      .field("shoulder", &OrbitCamera::shoulder)
      .field("frameRange", &OrbitCamera::frameRange)
      .field("frameAngle", &OrbitCamera::frameAngle)
      .field("frameSharpness", &OrbitCamera::frameSharpness)
      .field("opponent", &OrbitCamera::opponent);
}

}  // namespace sf
