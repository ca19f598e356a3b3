#pragma once

// The inside of Physics, shared by its parts: the colliders' records by
// slot, the trigger pairs, and the two Bullet worlds. Only physics*.cpp
// include it.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_grid.h"
#include "platform/physics_shapes.h"
#include "platform/scene_object.h"
#include "platform/transform.h"

namespace sf {

using shapes::Prim;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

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

// A layer outside 0..31 counts as layer 0.
inline LayerMask layerOf(const SceneObject& o) {
  const int layer = o.layer();
  return layerBit(layer >= 0 && layer < 32 ? layer : 0);
}

// Tag names to filter bits. Tags past the 63rd share the last bit, so they
// pass each other's filters: more pairs tested, none missed.
constexpr std::uint64_t kSharedTagBit = std::uint64_t{1} << 63;
struct TriggerFilter::Tags {
  std::vector<std::string> names;
  std::uint64_t bit(std::string_view tag);
};

// The solids' change stamps are kept by cell of a hashed grid seen from
// above; cells that share a slot share a stamp, which only errs towards
// "changed".
constexpr float kStampCell = 2.0f;
constexpr std::size_t kStampCells = 4096;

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
    bool queued = false;      // in `moved`
    bool leaving = false;     // in `leavers`
    bool requery = false;     // in `requeries`
    bool bulletStale = true;  // obj's pose is behind the prim's; bulletOf() brings it up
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

  // Bullet tests the pairs and sweeps that have no closed form here; it
  // holds no object: where things are is kept in the grids.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btNullPairCache noPairs;
  btDbvtBroadphase noBroadphase{&noPairs};
  btCollisionWorld bullet{&dispatcher, &noBroadphase, &config};
  // The colliders' broadphase boxes by slot, solids and triggers apart.
  BoxGrid solidGrid, triggerGrid;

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
  // What any running trigger handler reacts to, and what the solids are
  // (their tags and layers, whether a handler on one reacts to triggers), as
  // of the last step: a collider that no other could pair with looks for no
  // candidates.
  Want triggersWant;
  std::uint64_t solidTags = 0;
  LayerMask solidLayers = 0;
  bool solidsWant = false;
  // Changes to the solids, by cell of a hashed grid seen from above.
  std::vector<std::uint64_t> cellStamps = std::vector<std::uint64_t>(kStampCells, 0);
  std::uint64_t solidStamp = 1;  // 64 bits: a crowd moving for years does not wrap it

  Impl();
  ~Impl();

  Entry& entry(int slot) { return *entries[static_cast<std::size_t>(slot)]; }
  Hot& hotOf(int slot) { return hot[static_cast<std::size_t>(slot)]; }
  BoxGrid& gridOf(int slot) { return hotOf(slot).trigger ? triggerGrid : solidGrid; }
  Pair& pairAt(int i) { return pairs[static_cast<std::size_t>(i)]; }

  static std::uint64_t key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  }

  bool valid(int slot, std::uint32_t gen) {
    const Entry& e = entry(slot);
    return e.used && e.gen == gen && e.ref.object() != nullptr;
  }

  // ---- the colliders' records and the change stamps (physics_step.cpp) ----

  // A solid changed where `p` is (or was), or moved from `was` to `now`.
  void stampSolid(const Prim& p);
  void stampMove(const Prim& was, const Prim& now);
  // The Bullet object of a collider, posed as its shape is (Bullet's tests only).
  btCollisionObject& bulletOf(int slot);
  std::uint64_t lastChange(const Vec3& lo, const Vec3& hi) const;
  // Rebuilds the Bullet shape and pose when the object moved or the
  // collider's fields changed: 0 nothing did, 1 it moved, 2 it changed shape.
  int syncEntry(int slot);
  void refreshBounds(int slot, bool reshaped);
  void insert(int slot);
  void takeOut(int slot);
  void release(int slot);

  // ---- the pair store and its candidates (physics_pairs.cpp) ----

  int findPair(int a, int b);
  void link(int slot, int i);
  void unlink(int slot, int i);
  void ensurePair(int a, int b, bool known);
  void dropPair(int i);
  Event eventOf(EventKind kind, int i) const;
  // Its pairs end now: those started exit at the next delivery.
  void endPairs(int slot);
  // Its pairs end without exits.
  void forgetPairs(int slot);
  // The slots of the colliders in `grid` whose boxes meet lo..hi, into `candidates`.
  void gatherAabb(const BoxGrid& grid, const Vec3& lo, const Vec3& hi);
  // Whether a pair needs a record: a handler on either side reacts to the other.
  bool wanted(int a, int b) const;
  bool knownFor(int a, int b) const;
  void ensureWanted(int a, int b);
  void pairAround(int slot);
  void findCandidates();
  void readFilters(int slot);

  // Whether the handlers on `self`'s object react to `other`.
  static bool reacts(const Hot& self, const Hot& other) {
    const Want& w = self.want;
    if (!w.hooks || !(w.layers & other.layerBit)) return false;
    if (!w.anyTag && !(w.tags & other.tagBit)) return false;
    if (self.trigger && other.trigger && !w.triggers) return false;
    return w.ownBody || !self.owner->isChildOf(*other.owner);
  }
  // Whether handlers that want `w` may react to `other`, by its tag and layer.
  static bool mayReact(const Want& w, std::uint64_t tags, LayerMask layers) {
    return w.hooks && (w.layers & layers) && (w.anyTag || (w.tags & tags));
  }
  static bool boxesMeet(const Hot& x, const Hot& y) {
    return glm::all(glm::lessThanEqual(x.fatLo, y.fatHi)) && glm::all(glm::lessThanEqual(y.fatLo, x.fatHi));
  }

  // ---- the step (physics_step.cpp) ----

  void sync(bool filters);
  bool exactOverlap(int a, int b, float& gap);
  void testPairs();
  void order();
  void deliver(EventKind kind, int side, int other, std::uint32_t sideGen, std::uint32_t otherGen);
  void dispatch();
  void reap();
  void step();

  // ---- queries (physics_queries.cpp) ----

  bool hasTag(int slot, const QueryTag& q) const;
  // Whether a query with `mask` and `ignore` sees the collider in `slot`.
  bool seen(int slot, LayerMask mask, const SceneObject* ignore) const {
    const Hot& h = hot[static_cast<std::size_t>(slot)];
    if (!(mask & layerOf(*h.owner))) return false;
    return !ignore || (h.owner != ignore && !h.owner->isChildOf(*ignore));
  }
  // The closest hit along a ray in `grid`, nearer than `hit` when `any`.
  void rayClosest(BoxGrid& grid, Vec3 from, Vec3 dir, float length, LayerMask mask, const SceneObject* ignore,
                  RaycastHit& hit, bool& any);
  // The capsule sweep's test of one collider, by Bullet.
  bool sweepByBullet(int slot, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                     float length, shapes::SweepHit& out);
};

}  // namespace sf
