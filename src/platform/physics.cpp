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

// Exact test where a closed form exists; false in `known` for box-box and
// box-capsule, which go to Bullet.
bool analyticOverlap(const Prim& x, const Prim& y, bool& known) {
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
        return glm::dot(d, d) <= rr * rr;
      }
      case S::Capsule: {
        const Vec3 d = p->a - closestOnSegment(p->a, q->a, q->b);
        return glm::dot(d, d) <= rr * rr;
      }
      case S::Box:
        return pointBoxDistance2(p->a, *q) <= p->r * p->r;
    }
  }
  if (p->kind == S::Capsule && q->kind == S::Capsule) {
    const float rr = p->r + q->r;
    return segmentDistance2(p->a, p->b, q->a, q->b) <= rr * rr;
  }
  known = false;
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

}  // namespace

struct Physics::Impl {
  struct Entry {
    Collider* collider = nullptr;
    RefBase ref;  // reads empty should the collider go without forget()
    std::uint32_t gen = 0;
    bool used = false;
    bool inWorld = false;
    bool trigger = false;
    int pairs = 0;
    btCollisionObject obj;
    std::unique_ptr<btCollisionShape> shape;
    // What the shape was last built from.
    Mat4 pose{0.0f};
    Vec3 center{0.0f};
    Vec3 dims{0.0f};
    Vec3 scale{0.0f};
    Prim prim;
    Vec3 fatLo{0.0f}, fatHi{0.0f};  // its box in the broadphase
  };
  struct Event {
    EventKind kind;
    int a, b;  // a is the trigger (the lower slot for two triggers)
    std::uint32_t genA, genB;
    std::uint64_t key;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // No pairs are ever kept: queries go through the trees only.
  btNullPairCache solidPairs, triggerPairs;
  btDbvtBroadphase solidBroadphase{&solidPairs};
  btDbvtBroadphase triggerBroadphase{&triggerPairs};
  btCollisionWorld solids{&dispatcher, &solidBroadphase, &config};
  btCollisionWorld triggers{&dispatcher, &triggerBroadphase, &config};

  std::vector<std::unique_ptr<Entry>> entries;
  std::vector<int> freeSlots;
  std::vector<int> triggerSlots;
  std::vector<std::uint64_t> pairs;  // sorted keys (trigger slot << 32 | other slot)
  std::vector<std::uint64_t> current;
  std::vector<int> candidates;
  std::vector<Event> events;
  std::vector<Event> later;

  Impl() {
    solidBroadphase.m_deferedcollide = true;
    triggerBroadphase.m_deferedcollide = true;
    entries.reserve(1024);
    freeSlots.reserve(1024);
    triggerSlots.reserve(512);
    pairs.reserve(4096);
    current.reserve(4096);
    candidates.reserve(1024);
    events.reserve(8192);
    later.reserve(8192);
  }

  ~Impl() {
    for (auto& e : entries) {
      if (e->inWorld) worldOf(*e).removeCollisionObject(&e->obj);
    }
  }

  btCollisionWorld& worldOf(const Entry& e) { return e.trigger ? triggers : solids; }

  static std::uint64_t key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  }
  static int keyA(std::uint64_t k) { return static_cast<int>(k >> 32); }
  static int keyB(std::uint64_t k) { return static_cast<int>(k & 0xffffffffu); }

  Entry* entryOf(const btCollisionObject* o) {
    const int slot = o->getUserIndex();
    if (slot < 0 || slot >= static_cast<int>(entries.size())) return nullptr;
    Entry* e = entries[static_cast<std::size_t>(slot)].get();
    return e->used && e->inWorld ? e : nullptr;
  }

  bool valid(int slot, std::uint32_t gen) const {
    const Entry& e = *entries[static_cast<std::size_t>(slot)];
    return e.used && e.gen == gen && e.ref.object() != nullptr;
  }

  // Rebuilds the Bullet shape and pose when the object moved or the
  // collider's fields changed: 0 nothing did, 1 it moved, 2 it changed shape.
  int syncEntry(Entry& e) {
    Collider& c = *e.collider;
    const Mat4 m = c.transform().localToWorld();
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
    e.prim = makePrim(c, m);
    const Prim& p = e.prim;
    if (shapeChanged) {
      switch (p.kind) {
        case Collider::Shape::Box: {
          const Vec3 h = glm::max(p.half, Vec3(1e-4f));
          auto box = std::make_unique<btBoxShape>(toBt(h));
          const float minHalf = std::min(h.x, std::min(h.y, h.z));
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
    }
    btTransform t;
    t.setOrigin(toBt(primCenter(p)));
    t.setRotation(toBt(p.rot));
    e.obj.setWorldTransform(t);
    return shapeChanged ? 2 : 1;
  }

  // A shape that moves gets a broadphase box a little larger than itself, so
  // that moving a little needs no tree update; a still one keeps a tight box.
  static constexpr float kFatMargin = 0.3f;
  void refreshBounds(Entry& e, bool reshaped) {
    Vec3 lo(0.0f), hi(0.0f);
    primBounds(e.prim, lo, hi);
    if (!reshaped && glm::all(glm::greaterThanEqual(lo, e.fatLo)) &&
        glm::all(glm::lessThanEqual(hi, e.fatHi)))
      return;
    const float margin = reshaped ? 1e-3f : kFatMargin;
    e.fatLo = lo - Vec3(margin);
    e.fatHi = hi + Vec3(margin);
    btBroadphaseInterface& bp =
        e.trigger ? static_cast<btBroadphaseInterface&>(triggerBroadphase) : solidBroadphase;
    bp.setAabb(e.obj.getBroadphaseHandle(), toBt(e.fatLo), toBt(e.fatHi), &dispatcher);
  }

  void insert(Entry& e) {
    e.trigger = e.collider->isTrigger;
    const int group = e.trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::DefaultFilter;
    worldOf(e).addCollisionObject(&e.obj, group, btBroadphaseProxy::AllFilter);
    e.inWorld = true;
    refreshBounds(e, true);
    if (e.trigger) triggerSlots.push_back(e.collider->proxy);
  }

  void takeOut(Entry& e) {
    if (!e.inWorld) return;
    worldOf(e).removeCollisionObject(&e.obj);
    e.inWorld = false;
    if (e.trigger) std::erase(triggerSlots, e.collider->proxy);
  }

  void release(int slot) {
    Entry& e = *entries[static_cast<std::size_t>(slot)];
    takeOut(e);
    e.collider->proxy = -1;
    e.collider = nullptr;
    e.ref.reset();
    e.used = false;
    ++e.gen;
    e.pairs = 0;
    e.shape.reset();
    e.obj.setCollisionShape(nullptr);
    freeSlots.push_back(slot);
  }

  void sync() {
    for (auto& up : entries) {
      Entry& e = *up;
      if (!e.used || !e.inWorld) continue;
      if (e.collider->isTrigger != e.trigger) {
        takeOut(e);
        syncEntry(e);
        insert(e);
        continue;
      }
      if (const int change = syncEntry(e)) refreshBounds(e, change == 2);
    }
  }

  bool exactOverlap(Entry& x, Entry& y) {
    bool known = false;
    const bool hit = analyticOverlap(x.prim, y.prim, known);
    if (known) return hit;
    AnyContact cb;
    solids.contactPairTest(&x.obj, &y.obj, cb);
    return cb.hit;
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

  void findOverlaps() {
    current.clear();
    for (const int t : triggerSlots) {
      Entry& te = *entries[static_cast<std::size_t>(t)];
      Vec3 lo(0.0f), hi(0.0f);
      primBounds(te.prim, lo, hi);
      const SceneObject* owner = &te.collider->object();
      gatherAabb(solidBroadphase, lo, hi);
      for (const int s : candidates) {
        Entry& se = *entries[static_cast<std::size_t>(s)];
        if (&se.collider->object() == owner) continue;
        if (exactOverlap(te, se)) current.push_back(key(t, s));
      }
      gatherAabb(triggerBroadphase, lo, hi);
      for (const int s : candidates) {
        if (s <= t) continue;
        Entry& se = *entries[static_cast<std::size_t>(s)];
        if (&se.collider->object() == owner) continue;
        if (exactOverlap(te, se)) current.push_back(key(t, s));
      }
    }
    std::sort(current.begin(), current.end());
  }

  void pushEvent(std::vector<Event>& out, EventKind kind, std::uint64_t k) {
    const int a = keyA(k), b = keyB(k);
    out.push_back(Event{kind, a, b, entries[static_cast<std::size_t>(a)]->gen,
                        entries[static_cast<std::size_t>(b)]->gen, k});
  }

  void diff() {
    // Exits first, so that a collider that leaves and another that enters in
    // the same step reach a tracker in that order.
    events.clear();
    later.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
      if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
        pushEvent(events, EventKind::Exit, pairs[i++]);
      } else if (i == pairs.size() || current[j] < pairs[i]) {
        pushEvent(later, EventKind::Enter, current[j++]);
      } else {
        pushEvent(later, EventKind::Stay, current[j]);
        ++i;
        ++j;
      }
    }
    events.insert(events.end(), later.begin(), later.end());
    pairs.swap(current);
  }

  void erasePair(std::uint64_t k) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), k);
    if (it != pairs.end() && *it == k) pairs.erase(it);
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

  // Calls every running component of `side`'s object with `other`; stops as
  // soon as a callback destroyed either collider or (for enter and stay)
  // took `side` out of the world.
  void deliver(EventKind kind, int side, int other, std::uint32_t sideGen, std::uint32_t otherGen) {
    Collider* sc = entries[static_cast<std::size_t>(side)]->collider;
    Collider* oc = entries[static_cast<std::size_t>(other)]->collider;
    SceneObject& obj = sc->object();
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
      if (!valid(side, sideGen) || !valid(other, otherGen)) return;
      if (kind != EventKind::Exit && !entries[static_cast<std::size_t>(side)]->inWorld) return;
      Component& comp = *obj.components()[i];
      if (comp.lifecycle().running) call(kind, comp, *oc);
    }
  }

  bool bothIn(int a, int b) const {
    return entries[static_cast<std::size_t>(a)]->inWorld && entries[static_cast<std::size_t>(b)]->inWorld;
  }

  void dispatch() {
    // Index loop: nothing here appends to `events` while it runs.
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Event ev = events[i];
      if (!valid(ev.a, ev.genA) || !valid(ev.b, ev.genB)) continue;
      if (ev.kind != EventKind::Exit && !bothIn(ev.a, ev.b)) {
        // Left during this step's callbacks before its enter was delivered:
        // forget the pair so that no exit follows.
        if (ev.kind == EventKind::Enter) erasePair(ev.key);
        continue;
      }
      // Once one side heard an enter the pair stands; the other side hears
      // it too unless it left meanwhile, and both hear the exit later.
      deliver(ev.kind, ev.a, ev.b, ev.genA, ev.genB);
      deliver(ev.kind, ev.b, ev.a, ev.genB, ev.genA);
    }
  }

  struct Query;
  struct ClosestRay;
  struct AllRays;
  struct Sweep;
  bool rayClosest(btCollisionWorld& w, const btVector3& from, const btVector3& to, float length,
                  LayerMask mask, RaycastHit& hit);

  // Colliders taken out of the world are kept until their last pair exited.
  void reap() {
    for (auto& e : entries) e->pairs = 0;
    for (const std::uint64_t k : pairs) {
      ++entries[static_cast<std::size_t>(keyA(k))]->pairs;
      ++entries[static_cast<std::size_t>(keyB(k))]->pairs;
    }
    for (std::size_t s = 0; s < entries.size(); ++s) {
      Entry& e = *entries[s];
      if (e.used && !e.inWorld && e.pairs == 0) release(static_cast<int>(s));
    }
  }
};

Physics::Physics(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
Physics::~Physics() = default;

namespace {
// A layer outside 0..31 counts as layer 0.
bool layerAllowed(const Collider& c, LayerMask mask) {
  const int layer = c.object().layer();
  return (mask & layerBit(layer >= 0 && layer < 32 ? layer : 0)) != 0;
}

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
                               LayerMask mask, RaycastHit& hit) {
  ClosestRay cb(Query{this, mask}, from, to);
  w.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const Entry* e = entryOf(cb.m_collisionObject);
  if (!e) return false;
  hit = makeHit(e->collider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length);
  return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                      bool hitTriggers) {
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 1e-12f) || !(maxDistance > 0.0f) || mask == 0) return false;
  const float length = std::min(maxDistance, kFarDistance);
  const Vec3 dir = direction / std::sqrt(len2);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  bool any = impl_->rayClosest(impl_->solids, from, to, length, mask, hit);
  if (hitTriggers) {
    RaycastHit t;
    if (impl_->rayClosest(impl_->triggers, from, to, length, mask, t) &&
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
      Impl::Entry& e = *impl_->entries[static_cast<std::size_t>(s)];
      if (!layerAllowed(*e.collider, mask)) continue;
      bool known = false;
      bool hit = analyticOverlap(probe, e.prim, known);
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

void Physics::syncTransforms() { impl_->sync(); }

void Physics::step() {
  impl_->sync();
  // No pair pass ever rebalances the trees; do its share of that here.
  for (btDbvtBroadphase* bp : {&impl_->solidBroadphase, &impl_->triggerBroadphase}) {
    btDbvt& tree = bp->m_sets[0];
    if (tree.m_root) tree.optimizeIncremental(1 + tree.m_leaves * 5 / 100);
  }
  impl_->findOverlaps();
  impl_->diff();
  impl_->dispatch();
  impl_->reap();
}

int Physics::triggerPairCount() const { return static_cast<int>(impl_->pairs.size()); }

void Physics::add(Collider& c) {
  if (c.object().isTemplate()) return;
  Impl& m = *impl_;
  if (c.proxy >= 0) {
    Impl::Entry& e = *m.entries[static_cast<std::size_t>(c.proxy)];
    if (e.inWorld) return;
    m.syncEntry(e);
    m.insert(e);
    return;
  }
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.entries.size());
    m.entries.push_back(std::make_unique<Impl::Entry>());
  }
  Impl::Entry& e = *m.entries[static_cast<std::size_t>(slot)];
  e.collider = &c;
  e.ref.assign(&c);
  e.used = true;
  e.pairs = 0;
  e.pose = Mat4(0.0f);
  e.obj.setUserIndex(slot);
  e.obj.setUserPointer(&c);
  c.proxy = slot;
  m.syncEntry(e);
  m.insert(e);
}

void Physics::remove(Collider& c) {
  if (c.proxy < 0) return;
  // Kept until the next step reports its exits.
  impl_->takeOut(*impl_->entries[static_cast<std::size_t>(c.proxy)]);
}

void Physics::forget(Component& comp) {
  auto* c = dynamic_cast<Collider*>(&comp);
  if (!c || c->proxy < 0) return;
  Impl& m = *impl_;
  const int slot = c->proxy;
  // Destroyed: its pairs end without an exit.
  std::erase_if(m.pairs, [slot](std::uint64_t k) { return Impl::keyA(k) == slot || Impl::keyB(k) == slot; });
  m.release(slot);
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
