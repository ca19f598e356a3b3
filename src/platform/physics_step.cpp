// The fixed step: shapes follow their objects, candidate pairs get their
// exact tests, trigger events go out; and the change stamps of the solids.

#include <algorithm>
#include <cmath>

#include "platform/physics_impl.h"
#include "platform/world.h"

namespace sf {

using namespace shapes;

namespace {

std::size_t cellOf(int x, int z) {
  return (static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u) &
         (kStampCells - 1);
}
// Within the far limit (and a number) from lo to hi, seen from above.
bool nearby(const Vec3& lo, const Vec3& hi) {
  constexpr float kFar = 1.0e8f;
  return std::fabs(lo.x) < kFar && std::fabs(lo.z) < kFar && std::fabs(hi.x) < kFar && std::fabs(hi.z) < kFar;
}

// The cell of a coordinate within the far limit (floor is a call without SSE4.1).
int stampCell(float v) {
  const float c = v / kStampCell;
  const int i = static_cast<int>(c);
  return i - (c < static_cast<float>(i));
}

template <class Visit>
void forCells(const Vec3& lo, const Vec3& hi, Visit visit) {
  // Far out (or not a number): every cell, rather than an overflow.
  if (!nearby(lo, hi)) {
    for (std::size_t i = 0; i < kStampCells; ++i) visit(i);
    return;
  }
  const int x0 = stampCell(lo.x), x1 = stampCell(hi.x);
  const int z0 = stampCell(lo.z), z1 = stampCell(hi.z);
  if (static_cast<std::int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) >= static_cast<std::int64_t>(kStampCells)) {
    for (std::size_t i = 0; i < kStampCells; ++i) visit(i);
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) visit(cellOf(x, z));
  }
}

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

void call(EventKind kind, Component& c, Collider& other) {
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

// A shape that moves gets a broadphase box a little larger than itself, so
// that moving a little needs no tree update and keeps its pairs; a still
// one keeps a tight box.
constexpr float kFatMargin = 0.3f;

}  // namespace

void Physics::Impl::stampSolid(const Prim& p) {
  Vec3 lo(0.0f), hi(0.0f);
  primBounds(p, lo, hi);
  forCells(lo, hi, [&](std::size_t i) { cellStamps[i] = solidStamp; });
}

void Physics::Impl::stampMove(const Prim& was, const Prim& now) {
  Vec3 lo0(0.0f), hi0(0.0f), lo1(0.0f), hi1(0.0f);
  primBounds(was, lo0, hi0);
  primBounds(now, lo1, hi1);
  forCells(lo1, hi1, [&](std::size_t i) { cellStamps[i] = solidStamp; });
  // A small move keeps to the same cells: they are stamped already.
  if (nearby(lo0, hi0) && nearby(lo1, hi1) && stampCell(lo0.x) == stampCell(lo1.x) &&
      stampCell(lo0.z) == stampCell(lo1.z) && stampCell(hi0.x) == stampCell(hi1.x) &&
      stampCell(hi0.z) == stampCell(hi1.z))
    return;
  forCells(lo0, hi0, [&](std::size_t i) { cellStamps[i] = solidStamp; });
}

std::uint64_t Physics::Impl::lastChange(const Vec3& lo, const Vec3& hi) const {
  std::uint64_t last = 0;
  forCells(lo, hi, [&](std::size_t i) { last = std::max(last, cellStamps[i]); });
  return last;
}

int Physics::Impl::syncEntry(int slot) {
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
    stampMove(was, p);
  }
  e.bulletStale = true;
  return shapeChanged ? 2 : 1;
}

void Physics::Impl::refreshBounds(int slot, bool reshaped) {
  Hot& h = hotOf(slot);
  Vec3 lo(0.0f), hi(0.0f);
  primBounds(h.prim, lo, hi);
  if (!reshaped && glm::all(glm::greaterThanEqual(lo, h.fatLo)) && glm::all(glm::lessThanEqual(hi, h.fatHi)))
    return;
  const float margin = reshaped ? 1e-3f : kFatMargin;
  if (h.fatStep != stepCount) {
    h.wasLo = h.fatLo;
    h.wasHi = h.fatHi;
  }
  h.fatLo = lo - Vec3(margin);
  h.fatHi = hi + Vec3(margin);
  h.fatStep = stepCount;
  gridOf(slot).place(slot, h.fatLo, h.fatHi);
  Entry& e = entry(slot);
  if (!e.queued) {
    e.queued = true;
    moved.push_back(slot);
  }
}

void Physics::Impl::insert(int slot) {
  Entry& e = entry(slot);
  Hot& h = hotOf(slot);
  h.trigger = e.collider->isTrigger;
  h.inWorld = true;
  h.freshStep = stepCount;
  if (!h.trigger) {
    ++solidStamp;
    stampSolid(h.prim);
  }
  refreshBounds(slot, true);
}

void Physics::Impl::takeOut(int slot) {
  Hot& h = hotOf(slot);
  if (!h.inWorld) return;
  Entry& e = entry(slot);
  gridOf(slot).remove(slot);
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

void Physics::Impl::release(int slot) {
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

void Physics::Impl::sync(bool filters) {
  if (filters) {
    triggersWantingTriggers = 0;
    triggersWant = Want{};
    solidTags = 0;
    solidLayers = 0;
    solidsWant = false;
  }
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

bool Physics::Impl::exactOverlap(int a, int b, float& gap) {
  bool known = false;
  const bool hit = analyticOverlap(hotOf(a).prim, hotOf(b).prim, known, gap);
  if (known) return hit;
  AnyContact cb;
  bullet.contactPairTest(&bulletOf(a), &bulletOf(b), cb);
  return cb.hit;
}

btCollisionObject& Physics::Impl::bulletOf(int slot) {
  Entry& e = entry(slot);
  if (e.bulletStale) {
    const Prim& p = hotOf(slot).prim;
    btTransform t;
    t.setOrigin(toBt(primCenter(p)));
    t.setRotation(toBt(p.rot));
    e.obj.setWorldTransform(t);
    e.bulletStale = false;
  }
  return e.obj;
}

// Tests the candidate pairs someone reacts to and the started ones;
// collects the exits, enters and (for stay handlers) stays.
void Physics::Impl::testPairs() {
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
void Physics::Impl::order() {
  auto byKey = [](const Event& x, const Event& y) { return x.key < y.key; };
  std::sort(exits.begin(), exits.end(), byKey);
  std::sort(events.begin(), events.end(), byKey);
  events.insert(events.begin(), exits.begin(), exits.end());
  exits.clear();
}

// Calls the running handlers of the hook on `side`'s object with `other`;
// stops as soon as a callback destroyed either collider or (for enter and
// stay) took `side` out of the world.
void Physics::Impl::deliver(EventKind kind, int side, int other, std::uint32_t sideGen,
                            std::uint32_t otherGen) {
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

void Physics::Impl::dispatch() {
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
void Physics::Impl::reap() {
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

void Physics::Impl::step() {
  sync(true);
  findCandidates();
  testPairs();
  // What callbacks change from here on counts for the next step.
  ++stepCount;
  order();
  dispatch();
  reap();
}

}  // namespace sf
