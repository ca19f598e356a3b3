#include "platform/physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/world.h"

namespace sf {

namespace {

constexpr float kFarDistance = 1.0e5f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// A collider in world space, for the exact overlap tests.
struct Prim {
  Collider::Shape kind = Collider::Shape::Sphere;
  Vec3 a{0.0f};  // sphere and box centre; capsule segment start
  Vec3 b{0.0f};  // capsule segment end
  Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 half{0.0f};  // box half extents
  float r = 0.0f;
};

float maxAbs(float x, float y) { return std::max(std::fabs(x), std::fabs(y)); }

// Pose and scale of a collider from its object's matrix.
Prim makePrim(const Collider& c, const Mat4& m) {
  Prim p;
  p.kind = c.shape();
  const Vec3 sx(m[0]), sy(m[1]), sz(m[2]);
  const Vec3 scale(glm::length(sx), glm::length(sy), glm::length(sz));
  glm::mat3 basis(scale.x > 0 ? sx / scale.x : kRight, scale.y > 0 ? sy / scale.y : kUp,
                  scale.z > 0 ? sz / scale.z : kForward);
  p.rot = glm::normalize(glm::quat_cast(basis));
  p.a = Vec3(m * Vec4(c.center, 1.0f));
  switch (p.kind) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      p.half = glm::abs(box.size) * scale * 0.5f;
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      p.r = std::fabs(s.radius) * std::max(scale.x, std::max(scale.y, scale.z));
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      p.r = std::fabs(cap.radius) * maxAbs(scale.x, scale.z);
      const float halfSeg = std::max(0.0f, std::fabs(cap.height) * scale.y * 0.5f - p.r);
      const Vec3 up = p.rot * kUp;
      const Vec3 mid = p.a;
      p.a = mid - up * halfSeg;
      p.b = mid + up * halfSeg;
      break;
    }
  }
  return p;
}

Vec3 primCenter(const Prim& p) { return p.kind == Collider::Shape::Capsule ? (p.a + p.b) * 0.5f : p.a; }

void primBounds(const Prim& p, Vec3& lo, Vec3& hi) {
  switch (p.kind) {
    case Collider::Shape::Sphere:
      lo = p.a - Vec3(p.r);
      hi = p.a + Vec3(p.r);
      break;
    case Collider::Shape::Capsule:
      lo = glm::min(p.a, p.b) - Vec3(p.r);
      hi = glm::max(p.a, p.b) + Vec3(p.r);
      break;
    case Collider::Shape::Box: {
      const glm::mat3 r = glm::mat3_cast(p.rot);
      Vec3 ext(0.0f);
      for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * p.half[i];
      lo = p.a - ext;
      hi = p.a + ext;
      break;
    }
  }
}

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2.
float segmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  float s = 0.0f, t = 0.0f;
  if (a <= eps && e <= eps) {
    // both points
  } else if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

float pointBoxDistance2(Vec3 p, const Prim& box) {
  const Vec3 local = glm::inverse(box.rot) * (p - box.a);
  const Vec3 q = glm::clamp(local, -box.half, box.half);
  const Vec3 d = local - q;
  return glm::dot(d, d);
}

// Exact test where a closed form exists, with `gap`, the distance between
// the two surfaces (when they overlap, minus a depth they overlap by at
// least). `known` is false for box-box and box-capsule, which go to Bullet.
bool analyticOverlap(const Prim& x, const Prim& y, bool& known, float& gap) {
  using S = Collider::Shape;
  known = true;
  const Prim* p = &x;
  const Prim* q = &y;
  if (q->kind == S::Sphere && p->kind != S::Sphere) std::swap(p, q);
  if (p->kind == S::Sphere) {
    const float rr = p->r + q->r;
    switch (q->kind) {
      case S::Sphere: {
        const Vec3 d = p->a - q->a;
        const float d2 = glm::dot(d, d);
        gap = std::sqrt(d2) - rr;
        return d2 <= rr * rr;
      }
      case S::Capsule: {
        const Vec3 d = p->a - closestOnSegment(p->a, q->a, q->b);
        const float d2 = glm::dot(d, d);
        gap = std::sqrt(d2) - rr;
        return d2 <= rr * rr;
      }
      case S::Box: {
        const float d2 = pointBoxDistance2(p->a, *q);
        // A centre inside the box has to leave it and go a radius further.
        gap = d2 > 0.0f ? std::sqrt(d2) - p->r : -p->r;
        return d2 <= p->r * p->r;
      }
    }
  }
  if (p->kind == S::Capsule && q->kind == S::Capsule) {
    const float rr = p->r + q->r;
    const float d2 = segmentDistance2(p->a, p->b, q->a, q->b);
    gap = std::sqrt(d2) - rr;
    return d2 <= rr * rr;
  }
  known = false;
  gap = 0.0f;
  return false;
}

// How far any point of a shape moved from `was` to `now`, at most; the same
// kind and size.
float travel(const Prim& was, const Prim& now) {
  switch (now.kind) {
    case Collider::Shape::Sphere:
      return glm::length(now.a - was.a);
    case Collider::Shape::Capsule:
      return std::max(glm::length(now.a - was.a), glm::length(now.b - was.b));
    case Collider::Shape::Box: {
      // The turn moves a corner by at most the basis change times the half diagonal.
      const glm::mat3 d = glm::mat3_cast(now.rot) - glm::mat3_cast(was.rot);
      const float turn = std::sqrt(glm::dot(d[0], d[0]) + glm::dot(d[1], d[1]) + glm::dot(d[2], d[2]));
      return glm::length(now.a - was.a) + turn * glm::length(now.half);
    }
  }
  return std::numeric_limits<float>::infinity();
}

// Where a ray from `o` along the unit `d` first meets a shape, as a distance
// along it; a ray that starts inside the shape passes through it (as Bullet's
// rays do). False when it misses.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  const Vec3 oc = o - c;
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0.0f) return false;
  const float b = glm::dot(oc, d);
  const float h = b * b - cc;
  if (h < 0.0f || b > 0.0f) return false;
  t = -b - std::sqrt(h);
  return true;
}

bool rayPrim(const Prim& p, Vec3 o, Vec3 d, float& t, Vec3& normal) {
  switch (p.kind) {
    case Collider::Shape::Sphere:
      if (!raySphere(o, d, p.a, p.r, t)) return false;
      normal = glm::normalize(o + d * t - p.a);
      return true;
    case Collider::Shape::Capsule: {
      const Vec3 q = closestOnSegment(o, p.a, p.b);
      if (glm::dot(o - q, o - q) < p.r * p.r) return false;
      bool any = false;
      float best = 0.0f;
      // The body: a cylinder about the segment, between its end planes.
      const Vec3 ba = p.b - p.a, oa = o - p.a;
      const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
      const float a = baba - bard * bard;
      if (baba > 1e-12f && a > 1e-8f * baba) {
        const float b = baba * glm::dot(d, oa) - baoa * bard;
        const float c = baba * glm::dot(oa, oa) - baoa * baoa - p.r * p.r * baba;
        const float h = b * b - a * c;
        if (h >= 0.0f) {
          const float tb = (-b - std::sqrt(h)) / a;
          const float y = baoa + tb * bard;
          if (tb >= 0.0f && y > 0.0f && y < baba) {
            any = true;
            best = tb;
          }
        }
      }
      for (const Vec3& end : {p.a, p.b}) {
        float te = 0.0f;
        if (raySphere(o, d, end, p.r, te) && (!any || te < best)) {
          any = true;
          best = te;
        }
      }
      if (!any) return false;
      t = best;
      normal = glm::normalize(o + d * t - closestOnSegment(o + d * t, p.a, p.b));
      return true;
    }
    case Collider::Shape::Box: {
      const Quat inv = glm::inverse(p.rot);
      const Vec3 lo = inv * (o - p.a), ld = inv * d;
      if (glm::all(glm::lessThan(glm::abs(lo), p.half))) return false;
      float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-12f) {
          if (std::fabs(lo[i]) > p.half[i]) return false;
          continue;
        }
        float t0 = (-p.half[i] - lo[i]) / ld[i], t1 = (p.half[i] - lo[i]) / ld[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
          enter = t0;
          axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
      }
      if (axis < 0) return false;
      t = enter;
      Vec3 n(0.0f);
      n[axis] = ld[axis] > 0.0f ? -1.0f : 1.0f;
      normal = p.rot * n;
      return true;
    }
  }
  return false;
}

struct AnyContact final : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet also reports near misses within its margins.
    if (cp.getDistance() <= 0) hit = true;
    return 0;
  }
};

enum class EventKind : std::uint8_t { Exit, Enter, Stay };

constexpr unsigned kTriggerHooks = HookTriggerEnter | HookTriggerStay | HookTriggerExit;
// Slack on a cached gap, for the rounding of poses and distances.
constexpr float kGapSlack = 1e-3f;

unsigned hookOf(EventKind kind) {
  switch (kind) {
    case EventKind::Enter:
      return HookTriggerEnter;
    case EventKind::Stay:
      return HookTriggerStay;
    case EventKind::Exit:
      return HookTriggerExit;
  }
  return 0;
}

// A layer outside 0..31 counts as layer 0.
LayerMask layerOf(const SceneObject& o) {
  const int layer = o.layer();
  return layerBit(layer >= 0 && layer < 32 ? layer : 0);
}

}  // namespace

// Tag names to filter bits. Tags past the 63rd share the last bit, so they
// pass each other's filters: more pairs tested, none missed.
constexpr std::uint64_t kSharedTagBit = std::uint64_t{1} << 63;
struct TriggerFilter::Tags {
  std::vector<std::string> names;
  std::uint64_t bit(std::string_view tag) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == tag) return std::uint64_t{1} << i;
    }
    if (names.size() < 63) {
      names.emplace_back(tag);
      return std::uint64_t{1} << (names.size() - 1);
    }
    return kSharedTagBit;
  }
};

void TriggerFilter::everything() {
  anyTag_ = ownBody_ = triggers_ = true;
  layers(kAllLayers);
}
void TriggerFilter::tag(std::string_view tag) { tagBits_ |= interned_->bit(tag); }
void TriggerFilter::tags(const std::vector<std::string>& tags) {
  for (const std::string& t : tags) tag(t);
}
void TriggerFilter::layers(LayerMask mask) {
  layers_ |= mask;
  layersSet_ = true;
}
void TriggerFilter::ownBody() { ownBody_ = true; }
void TriggerFilter::triggers() { triggers_ = true; }

struct Physics::Impl {
  // What the running handlers on a collider's object react to.
  struct Want {
    std::uint64_t tags = 0;
    LayerMask layers = 0;
    unsigned hooks = 0;  // trigger hooks they override; 0: no running handler
    bool anyTag = false;
    bool ownBody = false;
    bool triggers = false;
  };
  // What the per-step passes read of a collider, packed by slot.
  struct Hot {
    Prim prim;
    Vec3 fatLo{0.0f}, fatHi{0.0f};  // its box in the broadphase
    Vec3 wasLo{0.0f}, wasHi{0.0f};  // the box it had at the last step, while fatStep is this one
    double odometer = 0.0;          // summed travel of its shape
    std::uint32_t shapeEpoch = 0;   // changes when its shape or size does
    std::uint32_t fatStep = 0;      // the step its box last changed in
    std::uint32_t freshStep = 0;    // the step it came into the world for
    std::uint32_t widenedStep = 0;  // the step its handlers came to react to more, or its tag changed
    std::uint64_t tagBit = 0;
    LayerMask layerBit = 0;
    Want want;
    const SceneObject* owner = nullptr;
    bool inWorld = false;
    bool trigger = false;
  };
  struct Entry {
    Collider* collider = nullptr;
    RefBase ref;  // reads empty should the collider go without forget()
    std::uint32_t gen = 0;
    bool used = false;
    bool queued = false;   // in `moved`
    bool leaving = false;  // in `leavers`
    bool requery = false;  // in `requeries`
    std::uint32_t tagVersion = 0;
    bool tagsRead = false;
    btCollisionObject obj;
    std::unique_ptr<btCollisionShape> shape;
    // What the shape was last built from.
    Mat4 pose{0.0f};
    Vec3 center{0.0f};
    Vec3 dims{0.0f};
    Vec3 scale{0.0f};
    // Its candidate pairs, a list threaded through their records, so that
    // no collider keeps a list of its own to grow.
    int firstPair = -1;
    int pairCount = 0;
    // The local poses `pose` was made from, the object's and its parents'.
    struct Link {
      const Transform* t = nullptr;
      Vec3 position{0.0f};
      Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
      Vec3 scale{0.0f};
    };
    static constexpr int kChain = 4;
    Link chain[kChain];
    int depth = -1;  // -1: too deep to tell, rebuilt each time

    bool samePose(const Transform& t) const {
      const Transform* at = &t;
      int i = 0;
      for (; at && i < kChain; at = at->parent(), ++i) {
        const Link& l = chain[i];
        if (l.t != at || l.position != at->localPosition || l.rotation != at->localRotation ||
            l.scale != at->localScale)
          return false;
      }
      return !at && i == depth;
    }
    void rememberPose(const Transform& t) {
      const Transform* at = &t;
      int i = 0;
      for (; at && i < kChain; at = at->parent(), ++i) {
        chain[i] = Link{at, at->localPosition, at->localRotation, at->localScale};
      }
      depth = at ? -1 : i;
    }
  };
  // A trigger and a collider whose boxes meet: a candidate pair, and once
  // started a pair that raises events.
  struct Pair {
    int a = -1, b = -1;  // a is the trigger (the lower slot for two triggers)
    std::uint32_t genA = 0, genB = 0;
    std::uint32_t serial = 0;  // changes each time the record is reused
    std::uint32_t epochA = 0, epochB = 0;
    double odometerA = 0.0, odometerB = 0.0;  // at the last exact test
    float gap = 0.0f;                         // of the last exact test; 0: test again
    bool alive = false;
    bool started = false;                                // entered, not exited
    bool overlap = false;                                // the last exact test's outcome
    bool known = false;                                  // `overlap` is the state of the step before
    int nextA = -1, prevA = -1, nextB = -1, prevB = -1;  // in the lists of a and of b
    int& next(int slot) { return slot == a ? nextA : nextB; }
    int& prev(int slot) { return slot == a ? prevA : prevB; }
  };
  struct Event {
    EventKind kind;
    int a, b;
    std::uint32_t genA, genB;
    int pair;
    std::uint32_t serial;
    std::uint64_t key;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // No pairs are ever kept by Bullet: queries go through the trees only.
  btNullPairCache solidPairs, triggerPairs;
  btDbvtBroadphase solidBroadphase{&solidPairs};
  btDbvtBroadphase triggerBroadphase{&triggerPairs};
  btCollisionWorld solids{&dispatcher, &solidBroadphase, &config};
  btCollisionWorld triggers{&dispatcher, &triggerBroadphase, &config};

  TriggerFilter::Tags tags;
  std::vector<std::unique_ptr<Entry>> entries;
  std::vector<Hot> hot;
  std::vector<int> freeSlots;
  std::vector<Pair> pairs;
  std::vector<int> freePairs;
  std::vector<int> moved;      // slots whose box changed since the last step
  std::vector<int> requeries;  // colliders that others may react to more now, or that react to more
  std::vector<int> leavers;    // slots taken out of the world, kept for their exits
  std::vector<int> candidates;
  std::vector<Event> exits;   // this step's exits, the pass's and earlier ones
  std::vector<Event> events;  // this step's, in delivery order
  std::uint32_t stepCount = 1;
  int triggersWantingTriggers = 0;
  // Changes to the solids, by cell of a hashed grid seen from above; cells
  // that share a slot share a stamp, which only errs towards "changed".
  static constexpr float kCell = 2.0f;
  static constexpr std::size_t kCells = 4096;
  std::vector<std::uint64_t> cellStamps = std::vector<std::uint64_t>(kCells, 0);
  std::uint64_t solidStamp = 1;  // 64 bits: a crowd moving for years does not wrap it

  Impl() {
    solidBroadphase.m_deferedcollide = true;
    triggerBroadphase.m_deferedcollide = true;
    entries.reserve(1024);
    hot.reserve(1024);
    freeSlots.reserve(1024);
    pairs.reserve(4096);
    freePairs.reserve(1024);
    moved.reserve(1024);
    requeries.reserve(64);
    leavers.reserve(256);
    candidates.reserve(1024);
    exits.reserve(1024);
    events.reserve(4096);
  }

  ~Impl() {
    for (std::size_t s = 0; s < entries.size(); ++s) {
      if (hot[s].inWorld) worldOf(static_cast<int>(s)).removeCollisionObject(&entries[s]->obj);
    }
  }

  static std::size_t cellOf(int x, int z) {
    return (static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u) &
           (kCells - 1);
  }
  template <class Visit>
  static void forCells(const Vec3& lo, const Vec3& hi, Visit visit) {
    // Far out (or not a number): every cell, rather than an overflow.
    constexpr float kFar = 1.0e8f;
    if (!(std::fabs(lo.x) < kFar && std::fabs(lo.z) < kFar && std::fabs(hi.x) < kFar &&
          std::fabs(hi.z) < kFar)) {
      for (std::size_t i = 0; i < kCells; ++i) visit(i);
      return;
    }
    const int x0 = static_cast<int>(std::floor(lo.x / kCell)),
              x1 = static_cast<int>(std::floor(hi.x / kCell));
    const int z0 = static_cast<int>(std::floor(lo.z / kCell)),
              z1 = static_cast<int>(std::floor(hi.z / kCell));
    if (static_cast<std::int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) >= static_cast<std::int64_t>(kCells)) {
      for (std::size_t i = 0; i < kCells; ++i) visit(i);
      return;
    }
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) visit(cellOf(x, z));
    }
  }
  // A solid changed where `p` is (or was).
  void stampSolid(const Prim& p) {
    Vec3 lo(0.0f), hi(0.0f);
    primBounds(p, lo, hi);
    forCells(lo, hi, [&](std::size_t i) { cellStamps[i] = solidStamp; });
  }
  std::uint64_t lastChange(const Vec3& lo, const Vec3& hi) const {
    std::uint64_t last = 0;
    forCells(lo, hi, [&](std::size_t i) { last = std::max(last, cellStamps[i]); });
    return last;
  }

  Entry& entry(int slot) { return *entries[static_cast<std::size_t>(slot)]; }
  Hot& hotOf(int slot) { return hot[static_cast<std::size_t>(slot)]; }
  btCollisionWorld& worldOf(int slot) { return hotOf(slot).trigger ? triggers : solids; }

  static std::uint64_t key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  }

  Entry* entryOf(const btCollisionObject* o) {
    const int slot = o->getUserIndex();
    if (slot < 0 || slot >= static_cast<int>(entries.size())) return nullptr;
    Entry& e = entry(slot);
    return e.used && hotOf(slot).inWorld ? &e : nullptr;
  }

  bool valid(int slot, std::uint32_t gen) {
    const Entry& e = entry(slot);
    return e.used && e.gen == gen && e.ref.object() != nullptr;
  }

  // Rebuilds the Bullet shape and pose when the object moved or the
  // collider's fields changed: 0 nothing did, 1 it moved, 2 it changed shape.
  int syncEntry(int slot) {
    Entry& e = entry(slot);
    Hot& h = hotOf(slot);
    Collider& c = *e.collider;
    Vec3 dims(0.0f);
    switch (c.shape()) {
      case Collider::Shape::Box:
        dims = static_cast<const BoxCollider&>(c).size;
        break;
      case Collider::Shape::Sphere:
        dims.x = static_cast<const SphereCollider&>(c).radius;
        break;
      case Collider::Shape::Capsule:
        dims.x = static_cast<const CapsuleCollider&>(c).radius;
        dims.y = static_cast<const CapsuleCollider&>(c).height;
        break;
    }
    // Nothing in the chain of local poses moved: no matrix to build.
    if (e.shape && dims == e.dims && c.center == e.center && e.samePose(c.transform())) return 0;
    const Mat4 m = c.transform().localToWorld();
    e.rememberPose(c.transform());
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    // A turning object's scale wobbles in the last bits; that is no new shape.
    const bool scaled =
        glm::any(glm::greaterThan(glm::abs(scale - e.scale), Vec3(1e-5f) * glm::max(scale, Vec3(1.0f))));
    const bool shapeChanged = !e.shape || dims != e.dims || scaled;
    if (!shapeChanged && m == e.pose && c.center == e.center) return 0;
    e.pose = m;
    if (shapeChanged) e.scale = scale;
    e.center = c.center;
    e.dims = dims;
    const Prim was = h.prim;
    h.prim = makePrim(c, m);
    const Prim& p = h.prim;
    if (shapeChanged) {
      ++h.shapeEpoch;
      switch (p.kind) {
        case Collider::Shape::Box: {
          const Vec3 half = glm::max(p.half, Vec3(1e-4f));
          auto box = std::make_unique<btBoxShape>(toBt(half));
          const float minHalf = std::min(half.x, std::min(half.y, half.z));
          box->setMargin(std::min(0.04f, minHalf * 0.25f));
          e.shape = std::move(box);
          break;
        }
        case Collider::Shape::Sphere:
          e.shape = std::make_unique<btSphereShape>(std::max(p.r, 1e-4f));
          break;
        case Collider::Shape::Capsule:
          e.shape = std::make_unique<btCapsuleShape>(std::max(p.r, 1e-4f), glm::length(p.b - p.a));
          break;
      }
      e.obj.setCollisionShape(e.shape.get());
    } else {
      h.odometer += travel(was, p);
    }
    // A turn about an upright capsule's or a sphere's axis moves nothing.
    if (!h.trigger && h.inWorld &&
        (shapeChanged || was.a != p.a || was.b != p.b ||
         (p.kind == Collider::Shape::Box && was.rot != p.rot))) {
      ++solidStamp;
      stampSolid(was);
      stampSolid(p);
    }
    btTransform t;
    t.setOrigin(toBt(primCenter(p)));
    t.setRotation(toBt(p.rot));
    e.obj.setWorldTransform(t);
    return shapeChanged ? 2 : 1;
  }

  // A shape that moves gets a broadphase box a little larger than itself, so
  // that moving a little needs no tree update and keeps its pairs; a still
  // one keeps a tight box.
  static constexpr float kFatMargin = 0.3f;
  void refreshBounds(int slot, bool reshaped) {
    Hot& h = hotOf(slot);
    Vec3 lo(0.0f), hi(0.0f);
    primBounds(h.prim, lo, hi);
    if (!reshaped && glm::all(glm::greaterThanEqual(lo, h.fatLo)) &&
        glm::all(glm::lessThanEqual(hi, h.fatHi)))
      return;
    const float margin = reshaped ? 1e-3f : kFatMargin;
    if (h.fatStep != stepCount) {
      h.wasLo = h.fatLo;
      h.wasHi = h.fatHi;
    }
    h.fatLo = lo - Vec3(margin);
    h.fatHi = hi + Vec3(margin);
    h.fatStep = stepCount;
    btBroadphaseInterface& bp =
        h.trigger ? static_cast<btBroadphaseInterface&>(triggerBroadphase) : solidBroadphase;
    Entry& e = entry(slot);
    bp.setAabb(e.obj.getBroadphaseHandle(), toBt(h.fatLo), toBt(h.fatHi), &dispatcher);
    if (!e.queued) {
      e.queued = true;
      moved.push_back(slot);
    }
  }

  void insert(int slot) {
    Entry& e = entry(slot);
    Hot& h = hotOf(slot);
    h.trigger = e.collider->isTrigger;
    const int group = h.trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::DefaultFilter;
    worldOf(slot).addCollisionObject(&e.obj, group, btBroadphaseProxy::AllFilter);
    h.inWorld = true;
    h.freshStep = stepCount;
    if (!h.trigger) {
      ++solidStamp;
      stampSolid(h.prim);
    }
    refreshBounds(slot, true);
  }

  void takeOut(int slot) {
    Hot& h = hotOf(slot);
    if (!h.inWorld) return;
    Entry& e = entry(slot);
    worldOf(slot).removeCollisionObject(&e.obj);
    h.inWorld = false;
    if (!h.trigger) {
      ++solidStamp;
      stampSolid(h.prim);
    }
    if (!e.leaving) {
      e.leaving = true;
      leavers.push_back(slot);
    }
  }

  void release(int slot) {
    takeOut(slot);
    Entry& e = entry(slot);
    e.collider->proxy = -1;
    e.collider = nullptr;
    e.ref.reset();
    e.used = false;
    ++e.gen;
    e.shape.reset();
    e.obj.setCollisionShape(nullptr);
    hotOf(slot) = Hot{};
    freeSlots.push_back(slot);
  }

  // ---- candidate pairs ----

  Pair& pairAt(int i) { return pairs[static_cast<std::size_t>(i)]; }

  int findPair(int a, int b) {
    // Along the shorter of the two lists.
    const int from = entry(a).pairCount <= entry(b).pairCount ? a : b;
    for (int i = entry(from).firstPair; i >= 0; i = pairAt(i).next(from)) {
      const Pair& p = pairAt(i);
      if (p.a == a && p.b == b) return i;
    }
    return -1;
  }

  void link(int slot, int i) {
    Entry& e = entry(slot);
    Pair& p = pairAt(i);
    p.prev(slot) = -1;
    p.next(slot) = e.firstPair;
    if (e.firstPair >= 0) pairAt(e.firstPair).prev(slot) = i;
    e.firstPair = i;
    ++e.pairCount;
  }

  void unlink(int slot, int i) {
    Entry& e = entry(slot);
    Pair& p = pairAt(i);
    const int prev = p.prev(slot), next = p.next(slot);
    (prev >= 0 ? pairAt(prev).next(slot) : e.firstPair) = next;
    if (next >= 0) pairAt(next).prev(slot) = prev;
    --e.pairCount;
  }

  void ensurePair(int a, int b, bool known) {
    if (findPair(a, b) >= 0) return;
    int i;
    if (!freePairs.empty()) {
      i = freePairs.back();
      freePairs.pop_back();
    } else {
      i = static_cast<int>(pairs.size());
      pairs.emplace_back();
    }
    Pair& p = pairAt(i);
    const std::uint32_t serial = p.serial + 1;
    p = Pair{};
    p.serial = serial;
    p.a = a;
    p.b = b;
    p.genA = entry(a).gen;
    p.genB = entry(b).gen;
    p.alive = true;
    p.known = known;
    link(a, i);
    link(b, i);
  }

  void dropPair(int i) {
    Pair& p = pairAt(i);
    unlink(p.a, i);
    unlink(p.b, i);
    p.alive = false;
    ++p.serial;
    freePairs.push_back(i);
  }

  Event eventOf(EventKind kind, int i) const {
    const Pair& p = pairs[static_cast<std::size_t>(i)];
    return Event{kind, p.a, p.b, p.genA, p.genB, i, p.serial, key(p.a, p.b)};
  }

  // Its pairs end now: those started exit at the next delivery.
  void endPairs(int slot) {
    for (int i = entry(slot).firstPair; i >= 0; i = entry(slot).firstPair) {
      if (pairAt(i).started) exits.push_back(eventOf(EventKind::Exit, i));
      dropPair(i);
    }
  }

  // Its pairs end without exits.
  void forgetPairs(int slot) {
    while (entry(slot).firstPair >= 0) dropPair(entry(slot).firstPair);
  }

  struct Gather final : btBroadphaseAabbCallback {
    Impl& impl;
    explicit Gather(Impl& i) : impl(i) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      impl.candidates.push_back(o->getUserIndex());
      return true;
    }
  };

  void gatherAabb(btDbvtBroadphase& bp, const Vec3& lo, const Vec3& hi) {
    candidates.clear();
    Gather g(*this);
    bp.aabbTest(toBt(lo), toBt(hi), g);
  }

  // Whether a pair needs a record: a handler on either side reacts to the other.
  bool wanted(int a, int b) const {
    const Hot& x = hot[static_cast<std::size_t>(a)];
    const Hot& y = hot[static_cast<std::size_t>(b)];
    return x.owner != y.owner && (reacts(x, y) || reacts(y, x));
  }

  // A record made now: whether the pair is known not to have overlapped at
  // the last step (so that its overlap is an enter). It is when a side is new
  // to the world, when the filters that want it are not new (a record would
  // exist had the boxes met), or when the boxes did not meet then.
  bool knownFor(int a, int b) const {
    const Hot& x = hot[static_cast<std::size_t>(a)];
    const Hot& y = hot[static_cast<std::size_t>(b)];
    if (x.freshStep == stepCount || y.freshStep == stepCount) return true;
    if (x.widenedStep != stepCount && y.widenedStep != stepCount) return true;
    auto lo = [&](const Hot& h) { return h.fatStep == stepCount ? h.wasLo : h.fatLo; };
    auto hi = [&](const Hot& h) { return h.fatStep == stepCount ? h.wasHi : h.fatHi; };
    return !(glm::all(glm::lessThanEqual(lo(x), hi(y))) && glm::all(glm::lessThanEqual(lo(y), hi(x))));
  }

  void ensureWanted(int a, int b) {
    if (wanted(a, b)) ensurePair(a, b, knownFor(a, b));
  }

  // Records for the pairs someone reacts to among those whose boxes meet
  // `slot`'s: every such trigger-solid pair and trigger pair has one.
  void pairAround(int slot) {
    const Hot& h = hotOf(slot);
    if (!h.trigger) {
      gatherAabb(triggerBroadphase, h.fatLo, h.fatHi);
      for (const int t : candidates) ensureWanted(t, slot);
      return;
    }
    gatherAabb(solidBroadphase, h.fatLo, h.fatHi);
    for (const int s : candidates) ensureWanted(slot, s);
    if (triggersWantingTriggers == 0) return;
    gatherAabb(triggerBroadphase, h.fatLo, h.fatHi);
    for (const int t : candidates) {
      if (t != slot) ensureWanted(std::min(slot, t), std::max(slot, t));
    }
  }

  // New records for the colliders whose boxes changed, and for those that
  // others may react to more now (or that react to more).
  void findCandidates() {
    for (auto* list : {&moved, &requeries}) {
      for (const int slot : *list) {
        Entry& e = entry(slot);
        e.queued = e.requery = false;
        if (e.used && hotOf(slot).inWorld) pairAround(slot);
      }
      list->clear();
    }
  }

  // ---- filters ----

  void readFilters(int slot) {
    Entry& e = entry(slot);
    Hot& h = hotOf(slot);
    const SceneObject& o = *h.owner;
    bool widened = false;
    if (!e.tagsRead || e.tagVersion != o.tagVersion()) {
      const std::uint64_t tagBit = tags.bit(o.tag());
      const LayerMask layer = layerOf(o);
      widened = e.tagsRead && (tagBit != h.tagBit || layer != h.layerBit);
      if (!h.trigger && layer != h.layerBit) {
        // Masked queries may see it differently now.
        ++solidStamp;
        stampSolid(h.prim);
      }
      e.tagsRead = true;
      e.tagVersion = o.tagVersion();
      h.tagBit = tagBit;
      h.layerBit = layer;
    }
    Want w;
    if (o.triggerHandlerCount() > 0) {
      for (const auto& owned : o.components()) {
        const Component& c = *owned;
        if (!c.life_.running) continue;
        const unsigned hooks = c.classInfo() ? c.classInfo()->hooks & kTriggerHooks : kTriggerHooks;
        if (!hooks) continue;
        TriggerFilter f(tags);
        c.triggerFilter(f);
        w.hooks |= hooks;
        w.tags |= f.tagBits_;
        w.layers |= f.layersSet_ ? f.layers_ : kAllLayers;
        w.anyTag |= f.anyTag_;
        w.ownBody |= f.ownBody_;
        w.triggers |= f.triggers_;
      }
    }
    const Want& was = h.want;
    widened = widened || (w.hooks && !was.hooks) || (w.tags & ~was.tags) || (w.layers & ~was.layers) ||
              (w.anyTag && !was.anyTag) || (w.ownBody && !was.ownBody) || (w.triggers && !was.triggers);
    if (widened && h.freshStep != stepCount) {
      h.widenedStep = stepCount;
      if (!e.requery) {
        e.requery = true;
        requeries.push_back(slot);
      }
    }
    h.want = w;
    if (h.trigger && w.triggers) ++triggersWantingTriggers;
  }

  // By the bit read at the last step, unless the tag was set since or the
  // bit is the one the tags past the 63rd share.
  bool hasTag(int slot, const QueryTag& q) const {
    const Entry& e = *entries[static_cast<std::size_t>(slot)];
    const Hot& h = hot[static_cast<std::size_t>(slot)];
    if (e.tagsRead && e.tagVersion == h.owner->tagVersion()) {
      if (!(h.tagBit & q.bit_)) return false;
      if (q.bit_ != kSharedTagBit) return true;
    }
    return h.owner->compareTag(q.name_);
  }

  // Whether the handlers on `self`'s object react to `other`.
  static bool reacts(const Hot& self, const Hot& other) {
    const Want& w = self.want;
    if (!w.hooks || !(w.layers & other.layerBit)) return false;
    if (!w.anyTag && !(w.tags & other.tagBit)) return false;
    if (self.trigger && other.trigger && !w.triggers) return false;
    return w.ownBody || !self.owner->isChildOf(*other.owner);
  }

  // ---- the step ----

  void sync(bool filters) {
    if (filters) triggersWantingTriggers = 0;
    for (std::size_t s = 0; s < entries.size(); ++s) {
      const int slot = static_cast<int>(s);
      Entry& e = *entries[s];
      if (!e.used || !hot[s].inWorld) continue;
      if (e.collider->isTrigger != hot[s].trigger) {
        // Pairs keyed by its old role end; new ones start from scratch.
        endPairs(slot);
        takeOut(slot);
        syncEntry(slot);
        insert(slot);
      } else if (const int change = syncEntry(slot)) {
        refreshBounds(slot, change == 2);
      }
      if (filters) readFilters(slot);
    }
  }

  bool exactOverlap(int a, int b, float& gap) {
    bool known = false;
    const bool hit = analyticOverlap(hotOf(a).prim, hotOf(b).prim, known, gap);
    if (known) return hit;
    AnyContact cb;
    solids.contactPairTest(&entry(a).obj, &entry(b).obj, cb);
    return cb.hit;
  }

  static bool boxesMeet(const Hot& x, const Hot& y) {
    return glm::all(glm::lessThanEqual(x.fatLo, y.fatHi)) && glm::all(glm::lessThanEqual(y.fatLo, x.fatHi));
  }

  // Tests the candidate pairs someone reacts to and the started ones;
  // collects the exits, enters and (for stay handlers) stays.
  void testPairs() {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      if (!p.alive) continue;
      const int index = static_cast<int>(i);
      const Hot& a = hot[static_cast<std::size_t>(p.a)];
      const Hot& b = hot[static_cast<std::size_t>(p.b)];
      if (!a.inWorld || !b.inWorld ||
          ((a.fatStep == stepCount || b.fatStep == stepCount) && !boxesMeet(a, b))) {
        if (p.started) exits.push_back(eventOf(EventKind::Exit, index));
        dropPair(index);
        continue;
      }
      if (!p.started && !reacts(a, b) && !reacts(b, a)) {
        p.known = false;
        continue;
      }
      const bool retest =
          p.gap == 0.0f || p.epochA != a.shapeEpoch || p.epochB != b.shapeEpoch ||
          (a.odometer - p.odometerA) + (b.odometer - p.odometerB) >= std::fabs(p.gap) - kGapSlack;
      if (retest) {
        p.overlap = exactOverlap(p.a, p.b, p.gap);
        p.epochA = a.shapeEpoch;
        p.epochB = b.shapeEpoch;
        p.odometerA = a.odometer;
        p.odometerB = b.odometer;
      }
      if (p.started) {
        if (!p.overlap) {
          p.started = false;
          exits.push_back(eventOf(EventKind::Exit, index));
        } else if ((a.want.hooks | b.want.hooks) & HookTriggerStay) {
          events.push_back(eventOf(EventKind::Stay, index));
        }
      } else if (p.overlap) {
        p.started = true;
        if (p.known) events.push_back(eventOf(EventKind::Enter, index));
      }
      p.known = true;
    }
  }

  // Exits first, so that a collider that leaves and another that enters in
  // the same step reach a tracker in that order; then by pair.
  void order() {
    auto byKey = [](const Event& x, const Event& y) { return x.key < y.key; };
    std::sort(exits.begin(), exits.end(), byKey);
    std::sort(events.begin(), events.end(), byKey);
    events.insert(events.begin(), exits.begin(), exits.end());
    exits.clear();
  }

  static void call(EventKind kind, Component& c, Collider& other) {
    switch (kind) {
      case EventKind::Enter:
        c.triggerEnter(other);
        break;
      case EventKind::Stay:
        c.triggerStay(other);
        break;
      case EventKind::Exit:
        c.triggerExit(other);
        break;
    }
  }

  // Calls the running handlers of the hook on `side`'s object with `other`;
  // stops as soon as a callback destroyed either collider or (for enter and
  // stay) took `side` out of the world.
  void deliver(EventKind kind, int side, int other, std::uint32_t sideGen, std::uint32_t otherGen) {
    Collider* sc = entry(side).collider;
    Collider* oc = entry(other).collider;
    SceneObject& obj = sc->object();
    const unsigned hook = hookOf(kind);
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
      if (!valid(side, sideGen) || !valid(other, otherGen)) return;
      if (kind != EventKind::Exit && !hotOf(side).inWorld) return;
      Component& comp = *obj.components()[i];
      const ClassInfo* cls = comp.classInfo();
      if (comp.life_.running && (!cls || (cls->hooks & hook))) call(kind, comp, *oc);
    }
  }

  void dispatch() {
    // Index loop: callbacks append only to `exits`, delivered next step.
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Event ev = events[i];
      if (!valid(ev.a, ev.genA) || !valid(ev.b, ev.genB)) continue;
      if (ev.kind != EventKind::Exit && !(hotOf(ev.a).inWorld && hotOf(ev.b).inWorld)) {
        // Left during this step's callbacks before its enter was delivered:
        // the pair ends so that no exit follows.
        Pair& p = pairs[static_cast<std::size_t>(ev.pair)];
        if (ev.kind == EventKind::Enter && p.alive && p.serial == ev.serial) p.started = false;
        continue;
      }
      // Once one side heard an enter the pair stands; the other side hears
      // it too unless it left meanwhile, and both hear the exit later.
      deliver(ev.kind, ev.a, ev.b, ev.genA, ev.genB);
      deliver(ev.kind, ev.b, ev.a, ev.genB, ev.genA);
    }
    events.clear();
  }

  // Colliders taken out of the world are kept until their pairs ended.
  void reap() {
    std::size_t kept = 0;
    for (const int slot : leavers) {
      Entry& e = entry(slot);
      if (!e.used || hotOf(slot).inWorld) {
        e.leaving = false;
      } else if (e.firstPair < 0) {
        e.leaving = false;
        release(slot);
      } else {
        leavers[kept++] = slot;
      }
    }
    leavers.resize(kept);
  }

  void step() {
    sync(true);
    // No pair pass ever rebalances the trees; do its share of that here.
    for (btDbvtBroadphase* bp : {&solidBroadphase, &triggerBroadphase}) {
      btDbvt& tree = bp->m_sets[0];
      if (tree.m_root) tree.optimizeIncremental(1 + tree.m_leaves * 5 / 100);
    }
    findCandidates();
    testPairs();
    // What callbacks change from here on counts for the next step.
    ++stepCount;
    order();
    dispatch();
    reap();
  }

  struct Query;
  struct ClosestRay;
  struct AllRays;
  struct Sweep;
  bool rayClosest(btCollisionWorld& w, const btVector3& from, const btVector3& to, float length,
                  LayerMask mask, const SceneObject* ignore, RaycastHit& hit);
};

Physics::Physics(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
Physics::~Physics() = default;

namespace {
bool layerAllowed(const Collider& c, LayerMask mask) { return (mask & layerOf(c.object())) != 0; }

RaycastHit makeHit(Collider* collider, const btVector3& point, const btVector3& normal, btScalar fraction,
                   float length) {
  RaycastHit h;
  h.collider = collider;
  h.point = fromBt(point);
  h.normal = fromBt(normal.normalized());
  h.distance = float(fraction) * length;
  return h;
}
}  // namespace

struct Physics::Impl::Query {
  Impl* impl;
  LayerMask mask;
  const SceneObject* ignore = nullptr;
  const Entry* accept(btBroadphaseProxy* proxy) const {
    const Entry* e = impl->entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || !layerAllowed(*e->collider, mask)) return nullptr;
    if (ignore) {
      const SceneObject& owner = e->collider->object();
      if (&owner == ignore || owner.isChildOf(*ignore)) return nullptr;
    }
    return e;
  }
};

struct Physics::Impl::ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  Query q;
  ClosestRay(Query query, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), q(query) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return q.accept(proxy) != nullptr; }
};

struct Physics::Impl::AllRays final : btCollisionWorld::RayResultCallback {
  Query q;
  btVector3 from, to;
  float length;
  std::vector<RaycastHit>* out;
  AllRays(Query query, const btVector3& f, const btVector3& t, float len, std::vector<RaycastHit>* o)
      : q(query), from(f), to(t), length(len), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return q.accept(proxy) != nullptr; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Entry* e = q.impl->entryOf(r.m_collisionObject);
    if (!e) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 p;
    p.setInterpolate3(from, to, r.m_hitFraction);
    out->push_back(makeHit(e->collider, p, n, r.m_hitFraction, length));
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going
  }
};

struct Physics::Impl::Sweep final : btCollisionWorld::ClosestConvexResultCallback {
  Query q;
  Sweep(Query query, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), q(query) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return q.accept(proxy) != nullptr; }
};

bool Physics::Impl::rayClosest(btCollisionWorld& w, const btVector3& from, const btVector3& to, float length,
                               LayerMask mask, const SceneObject* ignore, RaycastHit& hit) {
  ClosestRay cb(Query{this, mask, ignore}, from, to);
  w.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const Entry* e = entryOf(cb.m_collisionObject);
  if (!e) return false;
  hit = makeHit(e->collider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length);
  return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                      bool hitTriggers, const SceneObject* ignore) {
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 1e-12f) || !(maxDistance > 0.0f) || mask == 0) return false;
  const float length = std::min(maxDistance, kFarDistance);
  const Vec3 dir = direction / std::sqrt(len2);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  bool any = impl_->rayClosest(impl_->solids, from, to, length, mask, ignore, hit);
  if (hitTriggers) {
    RaycastHit t;
    if (impl_->rayClosest(impl_->triggers, from, to, length, mask, ignore, t) &&
        (!any || t.distance < hit.distance)) {
      hit = t;
      any = true;
    }
  }
  return any;
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                        LayerMask mask, bool hitTriggers) {
  out.clear();
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 1e-12f) || !(maxDistance > 0.0f) || mask == 0) return 0;
  const float length = std::min(maxDistance, kFarDistance);
  const Vec3 dir = direction / std::sqrt(len2);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  Impl::AllRays cb(Impl::Query{impl_.get(), mask}, from, to, length, &out);
  impl_->solids.rayTest(from, to, cb);
  if (hitTriggers) impl_->triggers.rayTest(from, to, cb);
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(out.size());
}

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           bool hitTriggers) {
  return overlap(center, radius, out, nullptr, mask, hitTriggers);
}

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const QueryTag& tag,
                           LayerMask mask, bool hitTriggers) {
  return overlap(center, radius, out, &tag, mask, hitTriggers);
}

QueryTag Physics::queryTag(std::string_view tag) {
  QueryTag q;
  q.bit_ = impl_->tags.bit(tag);
  q.name_ = tag;
  return q;
}

int Physics::overlap(Vec3 center, float radius, std::vector<Collider*>& out, const QueryTag* tag,
                     LayerMask mask, bool hitTriggers) {
  out.clear();
  if (!(radius >= 0.0f) || mask == 0) return 0;
  Prim probe;
  probe.kind = Collider::Shape::Sphere;
  probe.a = center;
  probe.r = radius;
  const Vec3 lo = center - Vec3(radius), hi = center + Vec3(radius);
  btSphereShape shape(std::max(radius, 1e-4f));
  btCollisionObject obj;
  obj.setCollisionShape(&shape);
  obj.getWorldTransform().setIdentity();
  obj.getWorldTransform().setOrigin(toBt(center));
  auto scan = [&](btDbvtBroadphase& bp) {
    impl_->gatherAabb(bp, lo, hi);
    for (const int s : impl_->candidates) {
      Impl::Entry& e = impl_->entry(s);
      if (!layerAllowed(*e.collider, mask) || (tag && !impl_->hasTag(s, *tag))) continue;
      bool known = false;
      float gap = 0.0f;
      bool hit = analyticOverlap(probe, impl_->hotOf(s).prim, known, gap);
      if (!known) {
        AnyContact cb;
        impl_->solids.contactPairTest(&obj, &e.obj, cb);
        hit = cb.hit;
      }
      if (hit) out.push_back(e.collider);
    }
  };
  scan(impl_->solidBroadphase);
  if (hitTriggers) scan(impl_->triggerBroadphase);
  return static_cast<int>(out.size());
}

bool Physics::probeDown(Vec3 from, float length, RaycastHit& hit, LayerMask mask, const SceneObject* ignore) {
  if (!(length > 0.0f) || mask == 0) return false;
  Impl& m = *impl_;
  m.gatherAabb(m.solidBroadphase, from - Vec3(1e-4f, length, 1e-4f), from + Vec3(1e-4f, 0.0f, 1e-4f));
  const Vec3 down = -kUp;
  bool any = false;
  for (const int s : m.candidates) {
    const Impl::Hot& h = m.hotOf(s);
    if (!h.inWorld || !(mask & layerOf(*h.owner))) continue;
    if (ignore && (h.owner == ignore || h.owner->isChildOf(*ignore))) continue;
    float t = 0.0f;
    Vec3 n(0.0f);
    if (!rayPrim(h.prim, from, down, t, n) || t > length || (any && t >= hit.distance)) continue;
    any = true;
    hit.collider = m.entry(s).collider;
    hit.distance = t;
    hit.point = from + down * t;
    hit.normal = n;
  }
  return any;
}

bool Physics::capsuleCast(Vec3 from, float radius, float height, Vec3 delta, RaycastHit& hit, LayerMask mask,
                          const SceneObject* ignore) {
  const float length = glm::length(delta);
  if (!(length > 1e-6f) || mask == 0) return false;
  const float r = std::max(std::fabs(radius), 1e-4f);
  btCapsuleShape shape(r, std::max(0.0f, std::fabs(height) - 2.0f * r));
  btTransform a, b;
  a.setIdentity();
  b.setIdentity();
  a.setOrigin(toBt(from));
  b.setOrigin(toBt(from + delta));
  Impl::Sweep cb(Impl::Query{impl_.get(), mask, ignore}, a.getOrigin(), b.getOrigin());
  impl_->solids.convexSweepTest(&shape, a, b, cb);
  if (!cb.hasHit()) return false;
  const Impl::Entry* e = impl_->entryOf(cb.m_hitCollisionObject);
  if (!e) return false;
  hit = makeHit(e->collider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length);
  return true;
}

void Physics::syncTransforms() { impl_->sync(false); }

void Physics::step() { impl_->step(); }

std::uint64_t Physics::solidStamp() const { return impl_->solidStamp; }
std::uint64_t Physics::lastSolidChange(Vec3 lo, Vec3 hi) const { return impl_->lastChange(lo, hi); }

int Physics::triggerPairCount() const {
  return static_cast<int>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                        [](const Impl::Pair& p) { return p.alive && p.started; }));
}

void Physics::add(Collider& c) {
  if (c.object().isTemplate()) return;
  Impl& m = *impl_;
  if (c.proxy >= 0) {
    if (m.hotOf(c.proxy).inWorld) return;
    m.syncEntry(c.proxy);
    m.insert(c.proxy);
    return;
  }
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.entries.size());
    m.entries.push_back(std::make_unique<Impl::Entry>());
    m.hot.emplace_back();
  }
  Impl::Entry& e = m.entry(slot);
  e.collider = &c;
  e.ref.assign(&c);
  e.used = true;
  e.tagsRead = false;
  e.pose = Mat4(0.0f);
  e.obj.setUserIndex(slot);
  e.obj.setUserPointer(&c);
  m.hotOf(slot).owner = &c.object();
  c.proxy = slot;
  m.syncEntry(slot);
  m.insert(slot);
}

void Physics::remove(Collider& c) {
  // Kept until the next step reports its exits.
  if (c.proxy >= 0) impl_->takeOut(c.proxy);
}

void Physics::forget(Component& comp) {
  auto* c = dynamic_cast<Collider*>(&comp);
  if (!c || c->proxy < 0) return;
  // Destroyed: its pairs end without an exit.
  const int slot = c->proxy;
  impl_->forgetPairs(slot);
  impl_->release(slot);
}

void Collider::enabled() { world().physics().add(*this); }
void Collider::disabled() { world().physics().remove(*this); }

void Collider::worldBounds(Vec3& min, Vec3& max) const {
  primBounds(makePrim(*this, transform().localToWorld()), min, max);
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
  reflectCollider(c);
  c.field("size", &BoxCollider::size);
}
void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
  reflectCollider(c);
  c.field("radius", &SphereCollider::radius);
}
void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
  reflectCollider(c);
  c.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

}  // namespace sf
