#pragma once

// The colliders' shapes in world space and the exact tests on them. Pure
// functions of their arguments: no world, no Bullet.

#include <algorithm>

#include "platform/math.h"
#include "platform/physics.h"

namespace sf::shapes {

// A collider in world space.
struct Prim {
  Collider::Shape kind = Collider::Shape::Sphere;
  Vec3 a{0.0f};  // sphere and box centre; capsule segment start
  Vec3 b{0.0f};  // capsule segment end
  Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 half{0.0f};  // box half extents
  float r = 0.0f;
};

// Pose and scale of a collider from its object's matrix.
Prim makePrim(const Collider& c, const Mat4& m);

inline Vec3 primCenter(const Prim& p) {
  return p.kind == Collider::Shape::Capsule ? (p.a + p.b) * 0.5f : p.a;
}

void primBounds(const Prim& p, Vec3& lo, Vec3& hi);

inline Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2.
float segmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);

float pointBoxDistance2(Vec3 p, const Prim& box);

// Exact test where a closed form exists, with `gap`, the distance between
// the two surfaces (when they overlap, minus a depth they overlap by at
// least). `known` is false for box-box and box-capsule, which go to Bullet.
bool analyticOverlap(const Prim& x, const Prim& y, bool& known, float& gap);

// How far any point of a shape moved from `was` to `now`, at most; the same
// kind and size.
float travel(const Prim& was, const Prim& now);

// Where a ray from `o` along the unit `d` first meets a shape, as a distance
// along it; a ray that starts inside the shape passes through it (as Bullet's
// rays do). False when it misses.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t);
bool rayPrim(const Prim& p, Vec3 o, Vec3 d, float& t, Vec3& normal);

// An upright capsule (its segment from `bottom` up by `length`, radius `r`)
// swept along the level unit `dir` for at most `maxT`: where it first touches
// the shape, as a distance along `dir`, with the shape's outward normal and
// the point touched on it. One that starts touching or inside is stopped at
// 0 if it moves further in, and passes if it moves out. Exact for spheres,
// upright capsules and boxes with an upright axis, where it returns true;
// false (and nothing found) for other poses.
struct SweepHit {
  bool hit = false;
  float t = 0.0f;
  Vec3 normal{0.0f}, point{0.0f};
};
bool sweepUpright(const Prim& p, Vec3 bottom, float length, float r, Vec3 dir, float maxT, SweepHit& out);

}  // namespace sf::shapes
