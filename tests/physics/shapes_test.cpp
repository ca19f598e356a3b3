// The shape functions alone, against known answers and against Bullet's
// answers for the same shapes.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string_view>

#include "platform/physics_shapes.h"

namespace sf::shapes {
namespace {

using S = Collider::Shape;

Prim sphere(Vec3 c, float r) {
  Prim p;
  p.kind = S::Sphere;
  p.a = c;
  p.r = r;
  return p;
}
// `height` includes the caps; upright before `rot`.
Prim capsule(Vec3 c, float r, float height, Quat rot = Quat(1, 0, 0, 0)) {
  Prim p;
  p.kind = S::Capsule;
  p.rot = rot;
  p.r = r;
  const Vec3 half = rot * Vec3(0, std::max(0.0f, height / 2 - r), 0);
  p.a = c - half;
  p.b = c + half;
  return p;
}
Prim box(Vec3 c, Vec3 half, Quat rot = Quat(1, 0, 0, 0)) {
  Prim p;
  p.kind = S::Box;
  p.a = c;
  p.half = half;
  p.rot = rot;
  return p;
}
// The same shape grown (or shrunk) by `d` all round.
Prim grown(Prim p, float d) {
  if (p.kind == S::Box) {
    p.half += Vec3(d);
  } else {
    p.r += d;
  }
  return p;
}

bool inside(const Prim& p, Vec3 point) {
  bool known = false;
  float gap = 0;
  return analyticOverlap(sphere(point, 0), p, known, gap);
}
// Whether a point on a box's surface lies near one of its edges.
bool nearEdge(const Prim& p, Vec3 point) {
  if (p.kind != S::Box) return false;
  const Vec3 q = glm::abs(glm::inverse(p.rot) * (point - p.a));
  return (q.x > p.half.x - 0.1f) + (q.y > p.half.y - 0.1f) + (q.z > p.half.z - 0.1f) > 1;
}

TEST(Shapes, RaysMeetTheSurfaceOrPassThroughFromInside) {
  struct Case {
    const char* what;
    Prim shape;
    Vec3 from, dir;
    bool hit;
    float t;
    Vec3 normal;
  };
  const Quat yaw45 = glm::angleAxis(glm::radians(45.0f), kUp);
  const Quat lying = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
  const Case cases[] = {
      {"sphere head on", sphere({0, 0, 0}, 1), {-5, 0, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
      {"sphere from inside", sphere({0, 0, 0}, 1), {0.5f, 0, 0}, {1, 0, 0}, false, 0, {}},
      {"sphere behind", sphere({0, 0, 0}, 1), {5, 0, 0}, {1, 0, 0}, false, 0, {}},
      {"capsule side", capsule({0, 0, 0}, 0.5f, 2), {0, 0.3f, -4}, {0, 0, 1}, true, 3.5f, {0, 0, -1}},
      {"capsule cap", capsule({0, 0, 0}, 0.5f, 2), {0, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
      {"capsule along its axis from inside", capsule({0, 0, 0}, 0.5f, 2), {0, 0, 0}, {0, 1, 0}, false, 0, {}},
      {"lying capsule from above",
       capsule({0, 0, 0}, 0.5f, 3, lying),
       {1, 4, 0},
       {0, -1, 0},
       true,
       3.5f,
       {0, 1, 0}},
      {"box face", box({0, 0, 0}, {1, 2, 3}), {0, 0, 9}, {0, 0, -1}, true, 6, {0, 0, 1}},
      {"turned box corner",
       box({0, 0, 0}, {1, 1, 1}, yaw45),
       {-5, 0, 0},
       {1, 0, 0},
       true,
       5 - std::sqrt(2.0f),
       glm::normalize(Vec3(-1, 0, -1))},
      {"box from inside", box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, false, 0, {}},
      {"box parallel beside", box({0, 0, 0}, {1, 1, 1}), {-5, 1.5f, 0}, {1, 0, 0}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float t = 0;
    Vec3 n(0.0f);
    ASSERT_EQ(rayPrim(c.shape, c.from, c.dir, t, n), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(t, c.t, 1e-5f);
    // A corner has no one normal: either face's will do.
    if (std::string_view(c.what) != "turned box corner") {
      EXPECT_NEAR(glm::distance(n, c.normal), 0.0f, 1e-5f);
    }
  }
}

TEST(Shapes, SegmentDistancesAndOverlapGaps) {
  EXPECT_NEAR(segmentDistance2({0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}), 1.0f, 1e-6f);  // crossing
  EXPECT_NEAR(segmentDistance2({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}), 4.0f, 1e-6f);   // parallel
  EXPECT_NEAR(segmentDistance2({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 0, 0}), 4.0f, 1e-6f);   // to a point
  struct Case {
    const char* what;
    Prim x, y;
    bool known, overlap;
    float gap;
  };
  const Case cases[] = {
      {"spheres apart", sphere({0, 0, 0}, 1), sphere({3, 0, 0}, 1), true, false, 1},
      {"spheres into each other", sphere({0, 0, 0}, 1), sphere({1.5f, 0, 0}, 1), true, true, -0.5f},
      {"sphere over a capsule", sphere({0, 3, 0}, 1), capsule({0, 0, 0}, 0.5f, 2), true, false, 1},
      {"sphere beside a box", box({0, 0, 0}, {1, 1, 1}), sphere({2.5f, 0, 0}, 1), true, false, 0.5f},
      {"sphere centre in a box", sphere({0.5f, 0, 0}, 0.25f), box({0, 0, 0}, {1, 1, 1}), true, true, -0.25f},
      {"crossed capsules", capsule({0, 0, 0}, 0.5f, 4), capsule({0.8f, 0, 0}, 0.5f, 4), true, true, -0.2f},
      {"box and box", box({0, 0, 0}, {1, 1, 1}), box({1, 0, 0}, {1, 1, 1}), false, false, 0},
      {"box and capsule", box({0, 0, 0}, {1, 1, 1}), capsule({1, 0, 0}, 0.5f, 2), false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool known = false;
    float gap = 0;
    const bool hit = analyticOverlap(c.x, c.y, known, gap);
    ASSERT_EQ(known, c.known);
    if (!known) continue;
    EXPECT_EQ(hit, c.overlap);
    EXPECT_NEAR(gap, c.gap, 1e-5f);
  }
}

TEST(Shapes, LevelCapsuleSweepsTouchWhereTheShapesMeet) {
  // The mover: radius 0.4, its segment 0.65 long with the bottom at y 0.75
  // (a capsule of 1.45 between 0.35 and 1.8).
  const Vec3 bottom(0, 0.75f, 0);
  constexpr float kSeg = 0.65f, kR = 0.4f;
  const Quat yaw30 = glm::angleAxis(glm::radians(30.0f), kUp);
  const Quat onItsSide = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
  struct Case {
    const char* what;
    Prim shape;
    Vec3 dir;
    float maxT;
    bool exact, hit;
    float t;
    Vec3 normal;
  };
  const float r2 = std::sqrt(0.5f);
  const Case cases[] = {
      {"sphere head on", sphere({5, 1, 0}, 0.5f), {1, 0, 0}, 10, true, true, 4.1f, {-1, 0, 0}},
      // Under the bottom cap, 0.5 down: they meet sqrt(0.9^2 - 0.5^2) apart seen from above.
      {"sphere out of reach", sphere({5, 1, 0}, 0.5f), {1, 0, 0}, 4, true, false, 0, {}},
      // Under the mover's bottom cap: the caps touch where the gap of 0.3
      // leaves sqrt(0.9^2 - 0.3^2) across.
      {"low sphere by the cap",
       sphere({5, 0.25f, 0}, 0.5f),
       {1, 0, 0},
       10,
       true,
       true,
       5 - std::sqrt(0.56f),
       glm::normalize(Vec3(-std::sqrt(0.56f), 0.5f, 0))},
      {"sphere below the reach", sphere({5, -0.6f, 0}, 0.5f), {1, 0, 0}, 10, true, false, 0, {}},
      {"upright capsule side by side",
       capsule({0, 1, 3}, 0.4f, 2),
       {0, 0, 1},
       10,
       true,
       true,
       2.2f,
       {0, 0, -1}},
      {"turned box face", box({4, 1, 0}, {1, 1, 1}), {1, 0, 0}, 10, true, true, 2.6f, {-1, 0, 0}},
      {"box corner",
       box({4, 1, 4}, {1, 1, 1}),
       {r2, 0, r2},
       10,
       true,
       true,
       4 * std::sqrt(2.0f) - std::sqrt(2.0f) - 0.4f,
       {-r2, 0, -r2}},
      {"yawed box face", box({3, 1, 0}, {0.5f, 1, 2}, yaw30), {0, 0, 1}, 10, true, false, 0, {}},
      {"box on its side is still upright",
       box({4, 1, 0}, {1, 1, 1}, onItsSide),
       {1, 0, 0},
       10,
       true,
       true,
       2.6f,
       {-1, 0, 0}},
      {"low step passed over", box({3, 0.1f, 0}, {1, 0.2f, 1}), {1, 0, 0}, 10, true, false, 0, {}},
      {"touching, moving in", box({1.4f, 1, 0}, {1, 1, 1}), {1, 0, 0}, 1, true, true, 0, {-1, 0, 0}},
      {"touching, moving out", box({1.4f, 1, 0}, {1, 1, 1}), {-1, 0, 0}, 1, true, false, 0, {}},
      {"sunk in, sliding along", box({1.39f, 1, 0}, {1, 1, 1}), {1e-4f, 0, 1}, 1, true, false, 0, {}},
      {"sunk in, moving in", capsule({0.75f, 1, 0}, 0.4f, 2), {0.6f, 0, 0.8f}, 1, true, true, 0, {-1, 0, 0}},
      {"tilted box: not for the closed form",
       box({4, 1, 0}, {1, 1, 1}, glm::angleAxis(0.3f, Vec3(0, 0, 1))),
       {1, 0, 0},
       10,
       false,
       false,
       0,
       {}},
      {"lying capsule: not either",
       capsule({4, 1, 0}, 0.3f, 2, onItsSide),
       {1, 0, 0},
       10,
       false,
       false,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SweepHit h;
    ASSERT_EQ(sweepUpright(c.shape, bottom, kSeg, kR, c.dir, c.maxT, h), c.exact);
    ASSERT_EQ(h.hit, c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(h.t, c.t, 1e-5f);
    EXPECT_NEAR(glm::distance(h.normal, c.normal), 0.0f, 1e-5f);
  }
}

TEST(Shapes, TravelBoundsHowFarABoxCornerMoved) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < 200; ++i) {
    const Vec3 half(0.5f + std::fabs(u(rng)), 0.5f + std::fabs(u(rng)), 0.5f + std::fabs(u(rng)));
    const Quat r0 = glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
    const Quat r1 =
        glm::normalize(r0 * glm::angleAxis(0.3f * u(rng), glm::normalize(Vec3(u(rng), u(rng), 1))));
    const Prim was = box({u(rng), u(rng), u(rng)}, half, r0);
    const Prim now = box(was.a + 0.2f * Vec3(u(rng), u(rng), u(rng)), half, r1);
    const float bound = travel(was, now);
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 s((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
      const Vec3 moved = (now.a + now.rot * (s * half)) - (was.a + was.rot * (s * half));
      EXPECT_LE(glm::length(moved), bound + 1e-5f);
    }
  }
}

Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// Bullet's shape and pose for a prim, as the physics builds them.
struct BulletShape {
  std::unique_ptr<btConvexShape> shape;
  btTransform pose;
  explicit BulletShape(const Prim& p) {
    switch (p.kind) {
      case S::Sphere:
        shape = std::make_unique<btSphereShape>(p.r);
        break;
      case S::Capsule:
        shape = std::make_unique<btCapsuleShape>(p.r, glm::length(p.b - p.a));
        break;
      case S::Box: {
        auto b = std::make_unique<btBoxShape>(btVector3(p.half.x, p.half.y, p.half.z));
        b->setMargin(std::min(0.04f, std::min(p.half.x, std::min(p.half.y, p.half.z)) * 0.25f));
        shape = std::move(b);
        break;
      }
    }
    const Vec3 c = primCenter(p);
    pose.setOrigin({c.x, c.y, c.z});
    pose.setRotation({p.rot.x, p.rot.y, p.rot.z, p.rot.w});
  }
};

// The first point of the ray inside the shape, by small steps; none when it
// starts inside: the answer the exact tests should give, found another way.
bool march(const Prim& p, Vec3 from, Vec3 dir, float length, float& t) {
  constexpr float kStep = 0.005f;
  if (inside(p, from)) return false;
  for (t = kStep; t <= length; t += kStep) {
    if (inside(p, from + dir * t)) return true;
  }
  return false;
}

Prim randomShape(std::mt19937& rng, int kind) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), size(0.2f, 2.0f);
  const Quat rot = glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng)));
  switch (kind % 3) {
    case 0:
      return sphere({0, 0, 0}, size(rng));
    case 1:
      return capsule({0, 0, 0}, size(rng) * 0.5f, 1.0f + 2.0f * size(rng), rot);
    default:
      return box({0, 0, 0}, {size(rng), size(rng), size(rng)}, rot);
  }
}

// Random shapes and rays. Wherever the answer does not hang on a hair (the
// ray meets the shape shrunk by a margin, or misses it grown by one), ours is
// the first point a march along the ray finds inside, and Bullet's agrees
// but for the few where it is off.
TEST(Shapes, RaysAgreeWithBullet) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  constexpr float kMargin = 0.05f, kLength = 8.0f;
  int hits = 0, misses = 0, bulletOff = 0;
  for (int i = 0; i < 1500; ++i) {
    SCOPED_TRACE(i);
    const Prim p = randomShape(rng, i);
    const Vec3 from = 3.0f * Vec3(u(rng), u(rng), u(rng));
    const Vec3 dir = glm::normalize(Vec3(u(rng), u(rng), u(rng)) - from * (0.3f + 0.3f * u(rng)));
    float tIn = 0, tOut = 0, tMarch = 0;
    const bool surely = march(grown(p, -kMargin), from, dir, kLength - kMargin, tIn) &&
                        march(grown(p, kMargin), from, dir, kLength, tOut);
    const bool surelyNot =
        inside(grown(p, -kMargin), from) ||
        (!inside(grown(p, kMargin), from) && !march(grown(p, kMargin), from, dir, kLength + kMargin, tOut));
    if (!surely && !surelyNot) continue;
    float t = 0;
    Vec3 n(0.0f);
    const bool ours = rayPrim(p, from, dir, t, n) && t <= kLength;
    ASSERT_EQ(ours, surely);
    if (ours) {
      ++hits;
      ASSERT_TRUE(march(p, from, dir, kLength, tMarch));
      EXPECT_NEAR(t, tMarch, 0.006f);
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    } else {
      ++misses;
    }

    BulletShape b(p);
    btCollisionObject obj;
    obj.setCollisionShape(b.shape.get());
    obj.setWorldTransform(b.pose);
    const btVector3 bf(from.x, from.y, from.z), bt(bf + kLength * btVector3(dir.x, dir.y, dir.z));
    btTransform tf, tt;
    tf.setIdentity();
    tt.setIdentity();
    tf.setOrigin(bf);
    tt.setOrigin(bt);
    btCollisionWorld::ClosestRayResultCallback cb(bf, bt);
    btCollisionWorld::rayTestSingle(tf, tt, &obj, b.shape.get(), b.pose, cb);
    const Vec3 bn = fromBt(cb.m_hitNormalWorld.normalized());
    // Bullet rounds a box's edges by its margin: its normals there lie between the faces'.
    const bool agrees =
        cb.hasHit() == ours && (!ours || (std::fabs(t - cb.m_closestHitFraction * kLength) < 0.02f &&
                                          (nearEdge(p, from + dir * t) || glm::dot(n, bn) > 0.98f)));
    bulletOff += !agrees;
  }
  // Both outcomes were tried often, and Bullet agreed on nearly all.
  EXPECT_GT(hits, 200);
  EXPECT_GT(misses, 200);
  EXPECT_LT(bulletOff, (hits + misses) / 100);
  RecordProperty("bullet_off", bulletOff);
}

// The least of a convex function on [lo, hi], by golden sections.
template <class F>
float least(F f, float lo, float hi, float& at) {
  constexpr float kG = 0.618034f;
  float a = hi - kG * (hi - lo), b = lo + kG * (hi - lo), fa = f(a), fb = f(b);
  for (int i = 0; i < 30; ++i) {
    if (fa < fb) {
      hi = b;
      b = a;
      fb = fa;
      a = hi - kG * (hi - lo);
      fa = f(a);
    } else {
      lo = a;
      a = b;
      fa = fb;
      b = lo + kG * (hi - lo);
      fb = f(b);
    }
  }
  at = (lo + hi) / 2;
  return f(at);
}

// The distance from a segment to a shape less `r`, found by search (the
// distance along a segment is convex): another way to the sweeps' answers.
float gapTo(const Prim& p, Vec3 a, Vec3 b, float r) {
  auto at = [&](float s) {
    const Vec3 x = a + (b - a) * s;
    switch (p.kind) {
      case S::Box:
        return std::sqrt(pointBoxDistance2(x, p));
      case S::Sphere:
        return glm::distance(x, p.a) - p.r;
      case S::Capsule:
        return glm::distance(x, closestOnSegment(x, p.a, p.b)) - p.r;
    }
    return 0.0f;
  };
  float s = 0;
  return std::min({at(0), at(1), least(at, 0, 1, s)}) - r;
}

// Random upright shapes and level sweeps where the answer does not hang on a
// hair (the mover passes the shape by a margin, or sinks into it by one):
// ours is where the searched gap first closes, and Bullet's (allowed no
// sinking in) agrees but for the few where it is off.
TEST(Shapes, LevelSweepsAgreeWithBullet) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), size(0.2f, 1.5f);
  constexpr float kMargin = 0.05f, kLength = 4.0f, kR = 0.4f, kSeg = 0.65f;
  int hits = 0, misses = 0, bulletOff = 0;
  for (int i = 0; i < 800; ++i) {
    SCOPED_TRACE(i);
    const Quat yaw = glm::angleAxis(3.0f * u(rng), kUp);
    const Vec3 c(0, 1.0f + u(rng), 0);
    Prim p;
    switch (i % 4) {
      case 0:
        p = sphere(c, size(rng));
        break;
      case 1:
        p = capsule(c, size(rng) * 0.5f, 1.0f + size(rng), yaw);
        break;
      case 2:
        p = box(c, {size(rng), size(rng), size(rng)}, yaw);
        break;
      default:  // upright on another of its axes
        p = box(c, {size(rng), size(rng), size(rng)},
                yaw * glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
        break;
    }
    const Vec3 bottom(3.0f * u(rng), 1.0f + u(rng), 3.0f * u(rng));
    const glm::vec2 aim = glm::vec2(u(rng), u(rng)) - 0.7f * glm::vec2(bottom.x, bottom.z);
    const Vec3 dir = glm::normalize(Vec3(aim.x, 0, aim.y));
    auto gap = [&](float t) { return gapTo(p, bottom + dir * t, bottom + dir * t + Vec3(0, kSeg, 0), kR); };
    if (gap(0) < kMargin) continue;  // starting apart; touching is in the table
    float deepest = 0;
    const float least = std::min(gap(kLength), ::sf::shapes::least(gap, 0, kLength, deepest));
    if (gap(kLength) <= least) deepest = kLength;
    if (std::fabs(least) < kMargin) continue;
    SweepHit ours;
    ASSERT_TRUE(sweepUpright(p, bottom, kSeg, kR, dir, kLength, ours));
    ASSERT_EQ(ours.hit, least < 0);
    if (ours.hit) {
      ++hits;
      float a = 0, b = deepest;  // the gap falls from a to b
      for (int k = 0; k < 30; ++k) (gap((a + b) / 2) > 0 ? a : b) = (a + b) / 2;
      EXPECT_NEAR(ours.t, a, 1e-3f);
      EXPECT_NEAR(glm::length(ours.normal), 1.0f, 1e-4f);
      EXPECT_LT(glm::dot(ours.normal, dir), 0.0f);
      EXPECT_NEAR(gapTo(p, ours.point, ours.point, 0), 0.0f, 1e-3f);
    } else {
      ++misses;
    }

    BulletShape shape(p);
    btCollisionObject obj;
    obj.setCollisionShape(shape.shape.get());
    obj.setWorldTransform(shape.pose);
    btCapsuleShape mover(kR, kSeg);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    const Vec3 c0 = bottom + Vec3(0, kSeg / 2, 0), c1 = c0 + dir * kLength;
    from.setOrigin({c0.x, c0.y, c0.z});
    to.setOrigin({c1.x, c1.y, c1.z});
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(&mover, from, to, &obj, shape.shape.get(), shape.pose, cb, 0.0f);
    // Bullet rounds a box's edges by its margin: it may touch a little later there, never sooner.
    const float late = cb.m_closestHitFraction * kLength - ours.t;
    const bool off =
        cb.hasHit() != ours.hit ||
        (ours.hit && (p.kind == S::Box ? late < -0.005f || late > 0.06f : std::fabs(late) > 0.02f));
    bulletOff += off;
  }
  EXPECT_GT(hits, 200);
  EXPECT_GT(misses, 200);
  EXPECT_LT(bulletOff, (hits + misses) / 100);
  RecordProperty("bullet_off", bulletOff);
}

}  // namespace
}  // namespace sf::shapes
