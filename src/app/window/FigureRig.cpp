/*
 * Turns an animation state's name and the time spent in it into a figure made of simple shapes.
 * classifyState reads the name into a clip (a motion and a variant), poseFor turns the clip and
 * its time into joint angles in radians and offsets in metres, and buildFigure turns that pose
 * into placed parts and a grip matrix for the weapon. Timed motions are short lists of key poses
 * that track blends with mix. Nothing is kept between calls, so the same input gives the same
 * figure. The figure faces +z, with its right side toward +x.
 */
#include "app/window/FigureRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "app/window/TextMatch.h"

namespace sf {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using P = MeshRenderer::Primitive;

// Proportions at stature 1, metres.
constexpr float kHipY = 0.94f, kHipX = 0.10f;
constexpr float kThigh = 0.44f, kShin = 0.42f;
constexpr float kUpperArm = 0.29f, kForearm = 0.27f;
// Shoulder and head heights are measured up from the hip joint in the chest's frame, not from the
// floor: upright, the head's centre stands at 0.94 + 0.66 = 1.60.
constexpr float kShoulderY = 0.44f, kHeadY = 0.66f, kHeadR = 0.15f;

// Smoothstep. The clamp holds the end values outside 0 to 1, so callers may pass times before or
// after their span, and the slope is zero at both ends, so joined spans meet without a jerk.
float smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}
// Eased 0 to 1 as x goes from a to b. The two must differ, since their distance is the divisor.
float ramp(float a, float b, float x) { return smooth01((x - a) / (b - a)); }

Mat4 tr(Vec3 p) { return glm::translate(Mat4(1.0f), p); }
Mat4 sc(Vec3 s) { return glm::scale(Mat4(1.0f), s); }
Mat4 rx(float a) { return glm::rotate(Mat4(1.0f), a, Vec3{1, 0, 0}); }
Mat4 ry(float a) { return glm::rotate(Mat4(1.0f), a, Vec3{0, 1, 0}); }
Mat4 rz(float a) { return glm::rotate(Mat4(1.0f), a, Vec3{0, 0, 1}); }
// On a point the roll (z) acts first, then the pitch (x), then the yaw (y). A positive pitch tips
// an upright part's top toward +z, so positive spine.x bends forward.
Mat4 euler(Vec3 e) { return ry(e.y) * rx(e.x) * rz(e.z); }
// A hanging limb on side s (+1 right, -1 left): pitch forward, abduction
// outward, then a turn about the vertical toward +x.
Mat4 limb(Vec3 j, float s) { return ry(j.z) * rz(j.y * s) * rx(-j.x); }

// The stance a fighter returns to: sword held forward and up, knees soft.
FigurePose ready() {
  // The other poses here start from this one, so any joint they leave unset keeps the stance. A
  // change to these numbers shows in nearly every motion.
  FigurePose p;
  p.armR = {0.55f, 0.25f, 0.0f};
  p.elbowR = 0.95f;
  p.wrist = {-1.05f, 0.0f};
  p.armL = {0.25f, 0.2f, 0.0f};
  p.elbowL = 0.5f;
  p.legL = {0.08f, 0.06f, 0.0f};
  p.legR = {-0.05f, 0.06f, 0.0f};
  p.kneeL = 0.12f;
  p.kneeR = 0.12f;
  p.offset.y = -0.01f;
  return p;
}

// Arrays of these must be in ascending k, because track takes the first key at or past the asked
// time.
struct Key {
  float k;
  FigurePose pose;
};

// Eases from key to key; before the first and after the last it holds.
template <std::size_t N>
FigurePose track(const Key (&keys)[N], float k) {
  // This return also protects the division in ramp: beyond it k is greater than the first key's
  // time, and each failed test in the loop raises that bound, so the two keys around k cannot
  // share a time.
  if (k <= keys[0].k) return keys[0].pose;
  for (std::size_t i = 1; i < N; ++i) {
    // With keys at 0.2 and 0.46, k = 0.33 is halfway: ramp gives 0.5 and the result is an even mix
    // of the two poses.
    if (k <= keys[i].k) return mix(keys[i - 1].pose, keys[i].pose, ramp(keys[i - 1].k, keys[i].k, k));
  }
  return keys[N - 1].pose;
}

// Legs and arms through one stride per loop of the state.
FigurePose stride(float k, float legSwing, float kneeLift, float bob, float lean, float armSwing) {
  FigurePose p = ready();
  const float ph = 2.0f * kPi * k;
  const float s = std::sin(ph), c = std::cos(ph);
  // The legs swing in opposite phase: at k = 0.25 the left is fully forward and the right fully
  // back.
  p.legL.x = legSwing * s;
  p.legR.x = -legSwing * s;
  // A knee bends while its leg travels forward. The left one peaks at k = 0, as legL.x passes zero
  // on its way up, and keeps just the base 0.1 while the leg goes back.
  p.kneeL = 0.1f + kneeLift * std::max(0.0f, c);
  p.kneeR = 0.1f + kneeLift * std::max(0.0f, -c);
  p.legL.y = p.legR.y = 0.03f;
  // The hips are lowest when the legs are furthest apart, twice per loop, at k = 0.25 and 0.75.
  p.offset.y = -bob * std::abs(s);
  p.spine.x = lean;
  p.spine.y = -0.12f * legSwing * s;
  p.head.x = -lean * 0.6f;
  // Each arm swings against the leg on its own side. The sword arm moves a quarter as far and adds
  // to the stance's angles, so the guard is kept while moving.
  p.armL = {-armSwing * s + 0.1f, 0.12f, 0.0f};
  p.elbowL = 0.35f + armSwing * 0.8f;
  p.armR.x += 0.25f * armSwing * s;
  p.elbowR += 0.3f * armSwing;
  return p;
}

// A cut's two keys: drawn back, and through the target.
void cutKeys(int variant, FigurePose& wind, FigurePose& cut) {
  // Both keys begin as the stance, so a joint set in one and not in the other travels to or from
  // its place in ready().
  wind = cut = ready();
  // The three cuts repeat, so variant 4 is the flat cut again. Variant 0 gives -1 here, as C++
  // keeps the sign of the remainder, and takes the default chop.
  switch ((variant - 1) % 3) {
    case 0: {  // flat cut from the right across the body
      wind.spine = {0.05f, 0.8f, 0.0f};
      wind.armR = {1.5f, 0.55f, 1.0f};
      wind.elbowR = 1.2f;
      wind.wrist = {-1.15f, 0.0f};
      wind.armL = {0.6f, 0.5f, 0.0f};
      cut.spine = {0.12f, -0.55f, 0.0f};
      cut.armR = {1.45f, 0.0f, -0.45f};
      cut.elbowR = 0.1f;
      cut.wrist = {-1.4f, 0.0f};
      cut.armL = {0.3f, 0.7f, 0.0f};
      cut.legL = {0.45f, 0.05f, 0.0f};
      cut.kneeL = 0.45f;
      cut.legR = {-0.3f, 0.05f, 0.0f};
      cut.offset = {0.0f, -0.06f, 0.12f};
      break;
    }
    case 1: {  // rising back-hand from the low left to the high right
      wind.spine = {0.15f, -0.65f, 0.0f};
      wind.armR = {0.6f, -0.3f, -0.85f};
      wind.elbowR = 0.8f;
      wind.wrist = {-1.3f, 0.0f};
      wind.kneeL = wind.kneeR = 0.35f;
      wind.offset.y = -0.07f;
      cut.spine = {-0.05f, 0.65f, 0.1f};
      cut.armR = {2.3f, 0.7f, 0.5f};
      cut.elbowR = 0.1f;
      cut.wrist = {-1.2f, 0.0f};
      cut.armL = {0.5f, 0.7f, 0.0f};
      cut.legR = {0.35f, 0.05f, 0.0f};
      cut.kneeR = 0.35f;
      cut.offset = {0.0f, 0.0f, 0.1f};
      break;
    }
    default: {  // overhead chop with both hands and a lunge
      wind.spine = {-0.25f, 0.1f, 0.0f};
      wind.head.x = -0.2f;
      wind.armR = {2.9f, 0.15f, 0.0f};
      wind.elbowR = 1.5f;
      wind.wrist = {-1.1f, 0.0f};
      wind.armL = {2.7f, 0.05f, 0.0f};
      wind.elbowL = 1.5f;
      cut.spine = {0.45f, 0.0f, 0.0f};
      cut.head.x = -0.2f;
      cut.armR = {1.25f, 0.05f, -0.1f};
      cut.elbowR = 0.1f;
      cut.wrist = {-1.35f, 0.0f};
      cut.armL = {1.2f, -0.15f, 0.15f};
      cut.elbowL = 0.2f;
      cut.legL = {0.7f, 0.05f, 0.0f};
      cut.kneeL = 0.8f;
      cut.legR = {-0.45f, 0.05f, 0.0f};
      cut.kneeR = 0.15f;
      cut.offset = {0.0f, -0.16f, 0.3f};
      break;
    }
  }
}

FigurePose attack(int variant, float k, bool wound) {
  FigurePose wind, cut;
  cutKeys(variant, wind, cut);
  const FigurePose base = ready();
  // 45% of the way from the cut back to the stance, which splits the recovery into two eased
  // steps.
  const FigurePose follow = mix(cut, base, 0.45f);
  // The blade crosses the front early in the hit window (0.29 to 0.64 of
  // the state), where the blow lands; after a wind-up it starts drawn back.
  const Key keys[] = {{0.0f, wound ? wind : base}, {0.2f, wind}, {0.46f, cut}, {0.7f, follow}, {1.0f, base}};
  return track(keys, k);
}

// Drawn back and holding, a little deeper as it waits: the strike to come.
FigurePose windUp(int variant, float seconds) {
  FigurePose wind, cut;
  cutKeys(variant, wind, cut);
  FigurePose p = mix(ready(), wind, ramp(0.0f, 0.18f, seconds));
  const float coil = 0.12f * ramp(0.1f, 0.6f, seconds);
  // The twist deepens in the direction the spine is already turned: the flat cut goes from 0.8 to
  // 0.92, the back-hand from -0.65 to -0.77. A fixed sign would unwind one of them.
  p.spine.y += coil * (p.spine.y >= 0.0f ? 1.0f : -1.0f);
  p.kneeL += coil;
  p.kneeR += coil;
  p.offset.y -= 0.3f * coil;
  p.armR.x += 0.04f * std::sin(seconds * 40.0f) * ramp(0.15f, 0.3f, seconds);  // the grip tightens
  return p;
}

FigurePose block() {
  FigurePose p = ready();
  p.armR = {1.45f, 0.45f, -0.25f};
  p.elbowR = 1.3f;
  // The second wrist angle turns the grip's +z almost fully to the left in the hand's frame,
  // across the body instead of ahead.
  p.wrist = {0.1f, -1.45f};
  p.armL = {1.25f, -0.15f, 0.3f};
  p.elbowL = 1.4f;
  p.spine.x = 0.12f;
  p.legL = {0.3f, 0.2f, 0.0f};
  p.legR = {-0.2f, 0.2f, 0.0f};
  p.kneeL = p.kneeR = 0.4f;
  p.offset.y = -0.07f;
  return p;
}

// Five reactions in turn: knocked back, tipped left, tipped right, doubled over forward, and head
// snapped back. Variant 6 starts the round again.
FigurePose hurt(int variant, float k) {
  FigurePose hit = ready();
  hit.wrist.x = -0.8f;
  switch ((variant - 1) % 5) {
    case 0:
      hit.spine = {-0.35f, 0.0f, 0.0f};
      hit.head.x = -0.45f;
      hit.armL = {0.7f, 0.6f, 0.0f};
      hit.offset.z = -0.06f;
      break;
    case 1:
      hit.spine = {-0.1f, -0.3f, 0.35f};
      hit.head = {-0.1f, 0.0f, 0.45f};
      hit.armL = {0.3f, 0.9f, 0.0f};
      break;
    case 2:
      hit.spine = {-0.1f, 0.3f, -0.35f};
      hit.head = {-0.1f, 0.0f, -0.45f};
      hit.armL = {0.5f, 0.4f, 0.0f};
      break;
    case 3:
      hit.spine = {0.55f, 0.0f, 0.0f};
      hit.head.x = 0.3f;
      hit.armL = {0.9f, -0.2f, 0.0f};
      hit.elbowL = 1.6f;
      hit.kneeL = hit.kneeR = 0.4f;
      hit.offset.y = -0.08f;
      break;
    default:
      hit.spine.x = -0.2f;
      hit.head.x = -0.65f;
      hit.kneeL = hit.kneeR = 0.25f;
      break;
  }
  // Two keys share the hit pose, so it is reached at 0.18, held until 0.45 and then eased back
  // more slowly than it came.
  const Key keys[] = {{0.0f, ready()}, {0.18f, hit}, {0.45f, hit}, {1.0f, ready()}};
  return track(keys, k);
}

FigurePose recoil(int variant, float k) {
  // Scales the backward lean and push but not the limbs. classifyState gives a "hard" recoil
  // variant 3, which is pushed back 0.3 where variant 1 moves 0.2.
  const float strength = variant >= 3 ? 1.5f : variant == 2 ? 1.2f : 1.0f;
  FigurePose back = ready();
  back.spine.x = -0.4f * strength;
  back.head.x = -0.35f * strength;
  back.armL = {0.6f, 0.8f, 0.0f};
  back.armR.y = 0.7f;
  back.wrist.x = -0.9f;
  back.legR = {-0.45f, 0.05f, 0.0f};
  back.kneeR = 0.3f;
  back.legL = {0.25f, 0.05f, 0.0f};
  back.kneeL = 0.35f;
  back.offset = {0.0f, -0.05f, -0.2f * strength};
  const Key keys[] = {{0.0f, ready()}, {0.2f, back}, {0.55f, back}, {1.0f, ready()}};
  return track(keys, k);
}

// Off balance after a blocked strike: stumbling back, arms thrown wide.
FigurePose stagger(float seconds, float k) {
  FigurePose p = ready();
  // Grows from 0 to 1 at mid state and falls back to 0, so the swaying fades in and out. Without
  // the clamp a k past 1 would turn it negative and mirror the pose.
  const float w = std::sin(kPi * std::clamp(k, 0.0f, 1.0f));
  p.spine = {-0.35f * w + 0.12f * std::sin(seconds * 13.0f) * w, 0.0f, 0.25f * std::sin(seconds * 9.0f) * w};
  p.head = {-0.3f * w, 0.0f, -0.2f * std::sin(seconds * 9.0f) * w};
  p.armL = {0.4f, 1.3f * w, 0.0f};
  p.elbowL = 0.4f;
  p.armR = {0.5f, 1.0f * w, 0.2f};
  p.elbowR = 0.5f;
  p.wrist.x = -1.0f * w;
  // The steps follow seconds, so their pace is the same however long the state lasts.
  const float step = std::sin(seconds * 11.0f);
  p.legL = {0.35f * step * w, 0.1f, 0.0f};
  p.legR = {-0.35f * step * w, 0.1f, 0.0f};
  p.kneeL = 0.2f + 0.4f * std::max(0.0f, step) * w;
  p.kneeR = 0.2f + 0.4f * std::max(0.0f, -step) * w;
  // The backward travel is not scaled by w: it reaches 0.35 at half time and stays there, while
  // the hips come up again.
  p.offset = {0.0f, -0.05f * w, -0.35f * ramp(0.0f, 0.5f, k)};
  return p;
}

// Thrown back onto one knee, then up again.
FigurePose bigHit(float k) {
  FigurePose flung = ready();
  flung.spine.x = -0.65f;
  flung.head.x = -0.5f;
  flung.armL = {0.9f, 1.1f, 0.0f};
  flung.armR = {0.9f, 1.0f, 0.0f};
  flung.wrist.x = -1.0f;
  flung.offset = {0.0f, 0.02f, -0.55f};
  // On one knee: the left thigh is nearly level at 1.35, and the knee's 1.55 brings the shin back
  // to 0.2 from vertical, over its foot. The right leg folds behind.
  FigurePose knee = ready();
  knee.spine.x = 0.35f;
  knee.head.x = -0.2f;
  knee.legL = {1.35f, 0.08f, 0.0f};
  knee.kneeL = 1.55f;
  knee.legR = {-0.15f, 0.08f, 0.0f};
  knee.kneeR = 1.9f;
  knee.armL = {0.5f, 0.3f, 0.0f};
  knee.elbowL = 0.8f;
  knee.wrist.x = -1.1f;
  knee.offset = {0.0f, -0.43f, -0.7f};
  FigurePose up = ready();
  // The last key keeps the 0.7 the body was thrown back, so getting up does not slide it forward
  // again.
  up.offset.z = -0.7f;
  const Key keys[] = {{0.0f, ready()}, {0.22f, flung}, {0.5f, knee}, {0.68f, knee}, {1.0f, up}};
  return track(keys, k);
}

// A fall that stays down: knees give, then the body topples over the feet,
// backward or forward, some turning as they go.
FigurePose death(int variant, float seconds) {
  // v of 1 and 3 fall forward, the others backward, and 2 to 4 also turn. Variant 0 gives v = -1,
  // which falls straight back just like variant 1.
  const int v = (variant - 1) % 5;
  const float dir = (v == 1 || v == 3) ? 1.0f : -1.0f;
  const float turn = v == 2 ? 0.6f : v == 3 ? -0.5f : v == 4 ? 0.35f : 0.0f;
  FigurePose p = ready();
  // The height comes from `drop` below, so the floor step in buildFigure should push the body up
  // out of the floor but not pull it down.
  p.ground = 0.0f;
  const float buckle = ramp(0.0f, 0.3f, seconds);
  // The fall runs from 0.15 s to 0.8 s and then stays at 1, which keeps the body down for any
  // later time. At 0.475 s f is 0.5 and theta 0.37, a quarter of the final 1.48 (about 85
  // degrees).
  const float f = std::clamp((seconds - 0.15f) / 0.65f, 0.0f, 1.0f);
  const float theta = 1.48f * f * f;  // accelerating, like a fall
  p.kneeL = p.kneeR = 0.12f + 0.5f * buckle * (1.0f - f);
  p.spine.x = 0.25f * buckle * (1.0f - f) + 0.1f * dir * f;
  p.head.x = 0.35f * buckle - 0.1f * f;
  // Arms fall open beside the body and the blade lies along the arm.
  p.armL = {0.3f - 0.4f * f, 0.3f + 1.0f * f, 0.0f};
  p.armR = {0.5f - 0.6f * f, 0.3f + 0.8f * f, 0.0f};
  p.elbowL = 0.5f - 0.2f * f;
  p.elbowR = 0.9f - 0.6f * f;
  p.wrist.x = -0.35f - 1.1f * f;
  p.legL.y = p.legR.y = 0.08f + 0.12f * f;
  // About the feet: the pelvis drops as the body turns, to lie on its back or front.
  const float drop = kHipY * (std::cos(theta) - 1.0f) + 0.13f * std::sin(theta);
  // At the end of the fall drop is 0.94 * (0.09 - 1) + 0.13, about -0.725, which leaves the pelvis
  // near 0.21 above the floor.
  p.body = {dir * theta, turn * f, 0.0f};
  p.offset = {0.0f, drop - 0.1f * buckle * (1.0f - f), dir * kHipY * std::sin(theta) * 0.35f};
  // A small bounce of the settling body, then still.
  const float settle = std::clamp((seconds - 0.8f) / 0.35f, 0.0f, 1.0f);
  // Lasts from 0.8 s to 1.15 s and adds 0.02 at its middle. It is zero at both ends, so the height
  // does not jump.
  if (settle > 0.0f && settle < 1.0f) p.offset.y += 0.04f * std::sin(settle * kPi) * (1.0f - settle);
  return p;
}

FigurePose roll(float k) {
  FigurePose p = ready();
  const float tuck = std::sin(kPi * std::clamp(k, 0.0f, 1.0f));
  // One whole forward turn about the pelvis. It ends at 2 pi, the same orientation as the start
  // but not the same number.
  p.body.x = 2.0f * kPi * ramp(0.05f, 0.95f, k);
  p.spine.x = 0.75f * tuck;
  p.head.x = 0.6f * tuck;
  p.legL = {1.9f * tuck, 0.1f, 0.0f};
  p.legR = {1.8f * tuck, 0.1f, 0.0f};
  p.kneeL = p.kneeR = 0.12f + 2.2f * tuck;
  p.armL = {0.9f * tuck + 0.2f, 0.2f, 0.0f};
  p.elbowL = 1.5f * tuck + 0.4f;
  p.armR.x = 0.55f + 0.5f * tuck;
  p.elbowR = 0.95f + 0.5f * tuck;
  // Lowers the pelvis to 0.94 - 0.46 = 0.48 at mid roll, when the body is most tightly tucked.
  p.offset.y = -0.46f * tuck;
  p.ground = 0.0f;
  return p;
}

FigurePose jump(float k) {
  FigurePose crouch = ready();
  crouch.kneeL = crouch.kneeR = 0.9f;
  crouch.legL.x = crouch.legR.x = 0.6f;
  crouch.spine.x = 0.3f;
  crouch.offset.y = -0.22f;
  FigurePose stretch = ready();
  // Off the floor ground must be 0: at 1, buildFigure would pull the figure down until its
  // drawn-up feet touched. No key raises offset.y for the leap, so these poses shape the body and
  // do not lift it.
  stretch.ground = 0.0f;
  stretch.armL = {2.4f, 0.3f, 0.0f};
  stretch.armR = {1.6f, 0.4f, 0.0f};
  stretch.legL.x = -0.1f;
  stretch.legR.x = -0.15f;
  FigurePose tuck = ready();
  tuck.ground = 0.0f;
  tuck.legL = {1.0f, 0.1f, 0.0f};
  tuck.legR = {0.6f, 0.1f, 0.0f};
  tuck.kneeL = 1.3f;
  tuck.kneeR = 1.0f;
  tuck.armL = {1.2f, 0.6f, 0.0f};
  tuck.armR = {1.1f, 0.5f, 0.0f};
  // The same crouch serves take-off and landing. ground is blended like the joints, so contact
  // fades out between 0.1 and 0.22 and returns between 0.75 and 0.88.
  const Key keys[] = {{0.0f, ready()}, {0.1f, crouch},  {0.22f, stretch}, {0.45f, tuck},
                      {0.75f, tuck},   {0.88f, crouch}, {1.0f, ready()}};
  return track(keys, k);
}

// Powers: a palm thrust, both arms raised then brought down, or throws.
FigurePose power(FigureMotion m, float seconds, float k) {
  FigurePose p = ready();
  if (m == FigureMotion::Cast) {
    FigurePose thrust = ready();
    thrust.armL = {1.5f, -0.1f, 0.2f};
    thrust.elbowL = 0.05f;
    thrust.spine = {0.1f, -0.35f, 0.0f};
    thrust.armR = {0.3f, 0.5f, 0.0f};
    thrust.legL = {0.45f, 0.05f, 0.0f};
    thrust.kneeL = 0.5f;
    thrust.offset = {0.0f, -0.06f, 0.08f};
    const Key keys[] = {{0.0f, ready()}, {0.2f, thrust}, {0.7f, thrust}, {1.0f, ready()}};
    return track(keys, k);
  }
  if (m == FigureMotion::Slam) {
    FigurePose raise = ready();
    raise.armL = {2.9f, 0.2f, 0.0f};
    raise.armR = {2.8f, 0.2f, 0.0f};
    raise.elbowL = raise.elbowR = 0.2f;
    raise.spine.x = -0.2f;
    raise.head.x = -0.3f;
    FigurePose slam = ready();
    slam.armL = {0.9f, 0.3f, 0.0f};
    slam.armR = {0.9f, 0.3f, 0.0f};
    slam.elbowL = slam.elbowR = 0.1f;
    slam.spine.x = 0.5f;
    slam.kneeL = slam.kneeR = 0.9f;
    slam.legL.x = slam.legR.x = 0.6f;
    slam.offset.y = -0.22f;
    const Key keys[] = {{0.0f, ready()}, {0.3f, raise}, {0.45f, raise},
                        {0.55f, slam},   {0.8f, slam},  {1.0f, ready()}};
    return track(keys, k);
  }
  // Throws: the left hand flicks forward a few times.
  const float flick = std::max(0.0f, std::sin(seconds * 2.0f * kPi * 1.5f));
  // The sine makes 1.5 cycles a second and its negative half is cut off: the hand is out for a
  // third of a second, furthest at 1/6 s, then stays cocked for the next third.
  p.armL = {0.6f + 1.0f * flick, 0.2f, 0.3f - 0.6f * flick};
  p.elbowL = 1.4f - 1.2f * flick;
  p.spine.y = -0.3f * flick;
  return p;
}

// Looks that carry themselves differently.
void applyLook(FigurePose& p, FigureMotion m, const FigureLook& look) {
  const bool moving = m == FigureMotion::Idle || m == FigureMotion::Walk || m == FigureMotion::Run ||
                      m == FigureMotion::Sprint;
  // The head gives back 0.25 of the 0.3 bend, so a hunched figure still looks ahead. Death and
  // Roll keep their own curve of the spine.
  if (look.hunched && m != FigureMotion::Death && m != FigureMotion::Roll) {
    p.spine.x += 0.3f;
    p.head.x -= 0.25f;
  }
  if (look.reaching && moving) {
    // Replaces the arms instead of adding to them. Motions outside the moving set, such as an
    // attack, keep their own arms.
    p.armL = {1.4f, 0.1f, 0.0f};
    p.armR = {1.3f, 0.15f, 0.0f};
    p.elbowL = p.elbowR = 0.15f;
  }
}

}  // namespace

// w = 0 gives a and w = 1 gives b, with no clamp. Angles are plain numbers without wrap, so
// halfway between 0 and 2 pi is pi, not the shared orientation. A new pose field must be added
// here too, or poses between two keys would lose it.
FigurePose mix(const FigurePose& a, const FigurePose& b, float w) {
  FigurePose p;
  auto l3 = [w](Vec3 x, Vec3 y) { return x + (y - x) * w; };
  auto l1 = [w](float x, float y) { return x + (y - x) * w; };
  p.offset = l3(a.offset, b.offset);
  p.body = l3(a.body, b.body);
  p.spine = l3(a.spine, b.spine);
  p.head = l3(a.head, b.head);
  p.armL = l3(a.armL, b.armL);
  p.armR = l3(a.armR, b.armR);
  p.elbowL = l1(a.elbowL, b.elbowL);
  p.elbowR = l1(a.elbowR, b.elbowR);
  p.wrist = a.wrist + (b.wrist - a.wrist) * w;
  p.legL = l3(a.legL, b.legL);
  p.legR = l3(a.legR, b.legR);
  p.kneeL = l1(a.kneeL, b.kneeL);
  p.kneeR = l1(a.kneeR, b.kneeR);
  p.ground = l1(a.ground, b.ground);
  return p;
}

// Tests run from the specific to the general, and the first match wins. "Big Hit" and "Block Hit
// 1" must be caught before the plain "hit" test, and "Attack Windup" before "attack". A name that
// matches nothing keeps the clip's default motion.
FigureClip classifyState(std::string_view s) {
  FigureClip c;
  // Finds where the trailing digits begin. The cast in the loop is needed because isdigit is
  // undefined for negative char values.
  std::size_t end = s.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  const bool numbered = end < s.size();
  // atoi needs a terminated string, which a view does not promise, hence the copy. "Attack 0"
  // becomes variant 1, so a numbered name never gives less than 1.
  if (numbered) c.variant = std::max(1, std::atoi(std::string(s.substr(end)).c_str()));
  auto has = [&](std::string_view w) { return containsNoCase(s, w); };
  using M = FigureMotion;
  if (has("death") || has("die") || has("dead")) {
    c.motion = M::Death;
  } else if (has("big hit")) {
    c.motion = M::BigHit;
  } else if (has("stagger")) {
    c.motion = M::Stagger;
  } else if (has("recoil")) {
    c.motion = M::Recoil;
    if (has("hard")) c.variant = 3;
  } else if (has("block") || has("guard") || has("parry")) {
    // The number tells the two apart: "Block" is the held guard, "Block 2" the jolt of a blow
    // landing on it.
    c.motion = numbered ? M::BlockHit : M::Block;
  } else if (has("hurt") || has("hit") || has("damage") || has("reaction")) {
    c.motion = M::Hurt;
  } else if (has("windup") || has("wind up") || has("wind-up")) {
    c.motion = M::WindUp;
  } else if (has("attack") || has("slash") || has("swing") || has("strike") || has("combo")) {
    c.motion = M::Attack;
  } else if (has("roll") || has("dodge")) {
    c.motion = M::Roll;
  } else if (has("jump")) {
    c.motion = M::Jump;
  } else if (has("snow") || has("slam")) {
    c.motion = M::Slam;
  } else if (has("shuriken") || has("throw")) {
    c.motion = M::Throw;
  } else if (has("power") || has("cast")) {
    c.motion = M::Cast;
  } else if (has("sprint")) {
    c.motion = M::Sprint;
  } else if (has("run")) {
    c.motion = M::Run;
  } else if (has("walk")) {
    c.motion = M::Walk;
  }
  return c;
}

// Takes time in two forms: `seconds` since the state began, and `k`, its progress as a fraction of
// its length. Idle, WindUp, Death and Throw use seconds alone, Stagger uses both, and the rest use
// k or are fixed.
FigurePose poseFor(FigureClip clip, float seconds, float k, const FigureLook& look) {
  using M = FigureMotion;
  FigurePose p;
  // Wraps for the gaits: 2.25 gives 0.25. One-shot motions get the raw k instead, so past 1 they
  // hold their last pose and do not start again.
  const float loopK = k - std::floor(k);
  switch (clip.motion) {
    case M::Idle: {
      p = ready();
      const float breath = std::sin(seconds * 2.2f);
      p.spine.x += 0.025f * breath;
      p.head.x -= 0.02f * breath;
      p.armL.x += 0.03f * breath;
      break;
    }
    case M::Walk:
      p = look.reaching ? stride(loopK, 0.3f, 0.25f, 0.03f, 0.1f, 0.1f)
                        : stride(loopK, 0.45f, 0.7f, 0.03f, 0.05f, 0.45f);
      break;
    case M::Run:
      p = stride(loopK, 0.8f, 1.4f, 0.06f, 0.25f, 0.9f);
      break;
    case M::Sprint:
      p = stride(loopK, 0.95f, 1.6f, 0.07f, 0.35f, 1.0f);
      break;
    case M::WindUp:
      p = windUp(clip.variant, seconds);
      break;
    case M::Attack:
      p = attack(clip.variant, k, clip.wound);
      break;
    case M::Block:
      p = block();
      break;
    case M::BlockHit: {
      FigurePose jolt = block();
      jolt.spine.x = -0.2f;
      jolt.offset.z = -0.12f;
      jolt.armR.x += 0.2f;
      const Key keys[] = {{0.0f, block()}, {0.15f, jolt}, {1.0f, block()}};
      p = track(keys, k);
      break;
    }
    case M::Hurt:
      p = hurt(clip.variant, k);
      break;
    case M::Recoil:
      p = recoil(clip.variant, k);
      break;
    case M::Stagger:
      p = stagger(seconds, k);
      break;
    case M::BigHit:
      p = bigHit(k);
      break;
    case M::Death:
      p = death(clip.variant, seconds);
      break;
    case M::Roll:
      p = roll(k);
      break;
    case M::Jump:
      p = jump(k);
      break;
    case M::Cast:
    case M::Slam:
    case M::Throw:
      p = power(clip.motion, seconds, k);
      break;
  }
  // Applied last, on top of the finished pose, so a look can override what the motion set.
  applyLook(p, clip.motion, look);
  return p;
}

// Replaces the contents of `out` and sets `grip`. Each joint's matrix is its parent's times a
// local step, so turning the spine carries the head, the arms and the weapon along, while the legs
// hang from the pelvis and stay put.
void buildFigure(const FigurePose& pose, const FigureLook& look, Color top, std::vector<FigurePart>& out,
                 Mat4& grip) {
  out.clear();
  const Mat4 root = sc(Vec3(look.stature));
  auto add = [&](P prim, const Mat4& m, Color c) { out.push_back({prim, root * m, c}); };
  // A capsule from a joint frame down its -y for `len`.
  auto bone = [&](const Mat4& f, float len, float width, Color c) {
    // The capsule mesh is 2 tall and 1 wide, so the length is halved and the width is not. An
    // upper arm of 0.29 gets a y scale of 0.145 and reaches exactly from joint to joint.
    add(P::Capsule, f * tr({0.0f, -len * 0.5f, 0.0f}) * sc({width, len * 0.5f, width}), c);
  };
  const float b = look.build;
  const Color skin = look.skin;
  const Color arm = look.bareArms ? skin : top;
  const Color boots{0.12f, 0.10f, 0.08f, 1.0f};
  const Color dark{top.x * 0.6f, top.y * 0.6f, top.z * 0.6f, 1.0f};

  const Mat4 pelvis = tr(pose.offset + Vec3{0.0f, kHipY, 0.0f}) * euler(pose.body);
  // The chest frame starts at the hip joint, not at the ribs, so the spine bends from the waist.
  const Mat4 chest = pelvis * euler(pose.spine);
  const Mat4 head = chest * tr({0.0f, kHeadY, 0.0f}) * euler(pose.head);

  // Hips, belt, chest and neck.
  add(P::Box, pelvis * tr({0.0f, 0.02f, 0.0f}) * sc({0.31f * b, 0.18f, 0.21f}), look.bottom);
  add(P::Cylinder, chest * tr({0.0f, 0.1f, 0.0f}) * sc({0.36f * b, 0.035f, 0.25f}), look.accent);
  add(P::Capsule, chest * tr({0.0f, 0.3f, 0.0f}) * sc({0.42f * b, 0.2f, 0.26f}), top);
  add(P::Cylinder, chest * tr({0.0f, 0.52f, 0.0f}) * sc({0.1f, 0.05f, 0.1f}), skin);
  if (look.armour) {
    for (float s : {-1.0f, 1.0f}) {
      add(P::Box,
          chest * tr({s * (0.2f * b + 0.04f), kShoulderY + 0.03f, 0.0f}) * rz(-s * 0.35f) *
              sc({0.17f, 0.05f, 0.22f}),
          look.gear);
    }
    add(P::Box, chest * tr({0.0f, 0.3f, 0.125f}) * sc({0.3f * b, 0.26f, 0.03f}), dark);
  }
  if (look.cape) {
    add(P::Box, chest * tr({0.0f, 0.05f, -0.16f}) * rx(-0.12f) * sc({0.44f * b, 0.85f, 0.03f}),
        Color{0.45f, 0.06f, 0.06f, 1.0f});
  }

  // Head, eyes and what is worn on it.
  add(P::Sphere, head * sc(Vec3(2.0f * kHeadR)), skin);
  for (float s : {-1.0f, 1.0f}) {
    add(P::Sphere, head * tr({s * 0.052f, 0.02f, kHeadR * 0.9f}) * sc(Vec3(0.04f)),
        Color{0.05f, 0.04f, 0.04f, 1});
  }
  const float r = kHeadR;
  auto hairCap = [&] {
    // 4% larger than the head but set up and back, so the face stays bare: the cap's front reaches
    // z = 0.156 - 0.028 = 0.128, inside the head's 0.15.
    add(P::Sphere, head * tr({0.0f, 0.035f, -0.028f}) * sc(Vec3(2.0f * r * 1.04f)), look.hair);
  };
  switch (look.headgear) {
    case FigureLook::Headgear::None:
      hairCap();
      break;
    case FigureLook::Headgear::Topknot:
      hairCap();
      add(P::Sphere, head * tr({0.0f, r + 0.03f, -0.05f}) * sc({0.09f, 0.1f, 0.09f}), look.hair);
      add(P::Cylinder, head * tr({0.0f, 0.06f, 0.0f}) * sc({2.0f * r + 0.02f, 0.025f, 2.0f * r + 0.02f}),
          look.accent);
      break;
    case FigureLook::Headgear::Ponytail:
      hairCap();
      add(P::Capsule, head * tr({0.0f, -0.02f, -r - 0.04f}) * rx(0.35f) * sc({0.08f, 0.16f, 0.08f}),
          look.hair);
      add(P::Sphere, head * tr({0.0f, 0.07f, -r + 0.01f}) * sc(Vec3(0.06f)), look.accent);
      break;
    // The helmets and the hood leave out the hair cap, as their shell covers the same place.
    case FigureLook::Headgear::Helmet:
      add(P::Sphere,
          head * tr({0.0f, 0.05f, -0.01f}) * sc({2.0f * r + 0.05f, 2.0f * r * 0.85f, 2.0f * r + 0.05f}),
          look.gear);
      add(P::Cylinder, head * tr({0.0f, 0.04f, -0.01f}) * sc({0.48f, 0.012f, 0.46f}), look.gear);
      add(P::Box, head * tr({0.0f, 0.13f, r * 0.85f}) * sc({0.05f, 0.1f, 0.03f}), look.accent);
      break;
    case FigureLook::Headgear::Hood:
      add(P::Sphere, head * tr({0.0f, 0.03f, -0.03f}) * sc(Vec3(2.0f * r + 0.06f)), look.gear);
      break;
    case FigureLook::Headgear::Bandana:
      hairCap();
      add(P::Cylinder, head * tr({0.0f, 0.07f, 0.0f}) * sc({2.0f * r + 0.03f, 0.04f, 2.0f * r + 0.03f}),
          look.gear);
      add(P::Box, head * tr({0.0f, 0.02f, -r - 0.04f}) * rx(0.5f) * sc({0.07f, 0.14f, 0.02f}), look.gear);
      break;
    case FigureLook::Headgear::StrawHat:
      hairCap();
      add(P::Sphere, head * tr({0.0f, r * 0.75f, 0.0f}) * sc({0.64f, 0.13f, 0.64f}), look.gear);
      add(P::Sphere, head * tr({0.0f, r * 0.95f, 0.0f}) * sc({0.26f, 0.14f, 0.26f}), look.gear);
      break;
    case FigureLook::Headgear::HornedHelmet:
      add(P::Sphere,
          head * tr({0.0f, 0.05f, -0.01f}) * sc({2.0f * r + 0.06f, 2.0f * r * 0.9f, 2.0f * r + 0.06f}),
          look.gear);
      for (float s : {-1.0f, 1.0f}) {
        add(P::Capsule, head * tr({s * 0.12f, 0.17f, 0.06f}) * rz(-s * 0.55f) * sc({0.04f, 0.11f, 0.04f}),
            look.accent);
      }
      add(P::Box, head * tr({0.0f, 0.1f, r + 0.01f}) * sc({0.1f, 0.08f, 0.02f}), look.accent);
      break;
    case FigureLook::Headgear::Cap:
      hairCap();
      add(P::Sphere, head * tr({0.0f, r * 0.8f, -0.01f}) * sc({2.0f * r + 0.01f, 0.12f, 2.0f * r + 0.01f}),
          look.gear);
      break;
  }
  if (look.masked) {
    // Covers y from -0.11 to 0, ending where the eyes begin, and its front at z = 0.158 stands
    // just clear of the face at 0.15.
    add(P::Box, head * tr({0.0f, -0.055f, r * 0.72f}) * sc({0.25f, 0.11f, 0.1f}), look.gear);
    add(P::Cylinder, head * tr({0.0f, 0.065f, 0.0f}) * sc({2.0f * r + 0.07f, 0.02f, 2.0f * r + 0.07f}),
        look.accent);
  }

  // Arms: the right hand holds the weapon.
  for (float s : {-1.0f, 1.0f}) {
    const bool right = s > 0.0f;
    const Mat4 shoulder =
        chest * tr({s * (0.2f * b + 0.015f), kShoulderY, 0.0f}) * limb(right ? pose.armR : pose.armL, s);
    bone(shoulder, kUpperArm, 0.115f, arm);
    // Negative so that a positive elbow angle folds the forearm forward. The knees below use the
    // opposite sign and fold the shin back.
    const Mat4 elbow = shoulder * tr({0.0f, -kUpperArm, 0.0f}) * rx(-(right ? pose.elbowR : pose.elbowL));
    bone(elbow, kForearm, 0.1f, arm);
    if (!look.bareArms)
      add(P::Cylinder, elbow * tr({0.0f, -kForearm + 0.03f, 0.0f}) * sc({0.1f, 0.025f, 0.1f}), look.accent);
    const Mat4 hand = elbow * tr({0.0f, -kForearm, 0.0f});
    add(P::Sphere, hand * tr({0.0f, -0.035f, 0.0f}) * sc(Vec3(0.1f)), skin);
    // Taken at the centre of the hand, without the hand's own scale but with root's, so whatever
    // is placed by it grows with the figure's stature.
    if (right) grip = root * hand * tr({0.0f, -0.035f, 0.0f}) * ry(pose.wrist.y) * rx(-pose.wrist.x);
  }

  // Legs and feet.
  for (float s : {-1.0f, 1.0f}) {
    const bool right = s > 0.0f;
    // The floor of 0.9 keeps the hips at least 0.18 apart, so the 0.16 wide thighs of a slight
    // figure do not run into each other.
    const Mat4 hip =
        pelvis * tr({s * kHipX * std::max(b, 0.9f), -0.02f, 0.0f}) * limb(right ? pose.legR : pose.legL, s);
    // The extra 0.03 carries the thigh past the knee joint, which keeps the joint covered when it
    // bends.
    bone(hip, kThigh + 0.03f, 0.16f, look.bottom);
    const Mat4 knee = hip * tr({0.0f, -kThigh, 0.0f}) * rx(right ? pose.kneeR : pose.kneeL);
    bone(knee, kShin, 0.13f, look.bottom);
    const Mat4 ankle = knee * tr({0.0f, -kShin, 0.0f});
    // The sole lies 0.085 below the ankle. With straight legs that is 0.94 - 0.02 - 0.86 - 0.085 =
    // -0.025, which the floor step below corrects.
    add(P::Box, ankle * tr({0.0f, -0.045f, 0.05f}) * sc({0.11f, 0.08f, 0.25f}), boots);
  }

  // Onto the floor: the lowest part rests on it when grounded, and nothing
  // ever sinks below it.
  float lowest = 1e9f;
  for (const FigurePart& part : out) lowest = std::min(lowest, partHeights(part).x);
  // At ground 1 the lift is -lowest, up or down. At 0 it just raises what has sunk. With lowest
  // 0.2 and ground 0.5 the figure comes down by 0.1; with lowest -0.1 it goes up 0.1 at any
  // ground.
  const float lift = -lowest * pose.ground + std::max(0.0f, -lowest) * (1.0f - pose.ground);
  if (lift != 0.0f) {
    // Multiplied on the left, after root's scale, so the lift is not scaled by stature. The grip
    // gets the same lift, or the weapon would leave the hand.
    const Mat4 up = tr({0.0f, lift, 0.0f});
    for (FigurePart& part : out) part.model = up * part.model;
    grip = up * grip;
  }
}

// Returns the lowest height in x and the highest in y, worked out from the matrix without visiting
// any vertices.
Vec2 partHeights(const FigurePart& part) {
  const Mat4& m = part.model;
  // glm indexes by column first, so this gathers the matrix's y row: how much each local axis adds
  // to the height.
  const Vec3 rowY{m[0][1], m[1][1], m[2][1]};
  auto at = [&](float y) { return m[1][1] * y + m[3][1]; };
  float lo = m[3][1], hi = m[3][1], r = 0.0f;
  switch (part.primitive) {
    case P::Box:
      // The corners lie at 0.5 along each axis, and the highest one takes every axis with its
      // upward sign, hence the sum of absolute values.
      r = 0.5f * (std::abs(rowY.x) + std::abs(rowY.y) + std::abs(rowY.z));
      break;
    case P::Cylinder:
      lo = std::min(at(-1.0f), at(1.0f));
      hi = std::max(at(-1.0f), at(1.0f));
      // The rim's reach above its centre, which is zero when the cylinder stands upright and grows
      // as it tilts.
      r = 0.5f * std::sqrt(rowY.x * rowY.x + rowY.z * rowY.z);
      break;
    case P::Capsule:  // a sphere swept along its axis
      lo = std::min(at(-0.5f), at(0.5f));
      hi = std::max(at(-0.5f), at(0.5f));
      // The row's length also holds under uneven scaling, when the ball becomes an ellipsoid. For
      // the upright upper arm the ends lie at 0.0725 either way and r is 0.0725, giving the full
      // 0.145.
      r = 0.5f * glm::length(rowY);
      break;
    case P::Sphere:
      r = 0.5f * glm::length(rowY);
      break;
    // A plane counts as its centre's height alone, since r stays 0.
    case P::Plane:
      break;
  }
  return {lo - r, hi + r};
}

}  // namespace sf
