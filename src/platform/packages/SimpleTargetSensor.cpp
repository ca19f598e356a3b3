/*
 * Keeps a list of the objects that entered a trigger and picks the nearest living character among
 * them. The lists are threaded by index through one node pool that the world holds for all
 * sensors, so a sensor stores just its first and last index. Trigger entry and a noticed attacker
 * append; trigger exit, destruction and the prune in nearestTarget() unlink. That prune has to
 * come before the search, which dereferences the objects without a null test.
 */
#include "platform/packages/SimpleTargetSensor.h"

#include <algorithm>

#include "platform/cached_lookup.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void SimpleTargetSensor::setDetectionRange(float radius) {
  if (auto* s = object().getComponent<SphereCollider>()) s->radius = radius;
}

void SimpleTargetSensor::setTagsToDetect(const std::vector<std::string>& tags) { tagsToDetect = tags; }

bool SimpleTargetSensor::listed(const std::string& tag) const {
  return std::find(tagsToDetect.begin(), tagsToDetect.end(), tag) != tagsToDetect.end();
}

namespace {
// Nodes are named by index because growing the vector moves them. A node is either in one sensor's
// list or in the free list, so `next` serves both.
struct TrackedPool {
  struct Node {
    Ref<SceneObject> object;
    CachedLookup<Character> character;
    int next = -1;
  };
  std::vector<Node> nodes;
  int free = -1;

  int take(SceneObject* o) {
    int i = free;
    if (i >= 0) {
      free = nodes[static_cast<std::size_t>(i)].next;
    } else {
      if (nodes.capacity() == nodes.size()) nodes.reserve(std::max<std::size_t>(1024, nodes.size() * 2));
      i = static_cast<int>(nodes.size());
      nodes.emplace_back();
    }
    Node& n = nodes[static_cast<std::size_t>(i)];
    n.object = o;
    // A reused node starts with an empty lookup, so the Character found for its former object is
    // not carried over.
    n.character = {};
    n.next = -1;
    return i;
  }
  void give(int i) {
    Node& n = nodes[static_cast<std::size_t>(i)];
    n.object = nullptr;
    n.next = free;
    free = i;
  }
};

TrackedPool& poolOf(World& w) { return w.runState<TrackedPool>(); }
}  // namespace

bool SimpleTargetSensor::tracks(const SceneObject* o) const {
  const auto& nodes = poolOf(world()).nodes;
  for (int i = first_; i >= 0; i = nodes[static_cast<std::size_t>(i)].next) {
    if (nodes[static_cast<std::size_t>(i)].object.get() == o) return true;
  }
  return false;
}

// Appends at the tail without looking for duplicates, so callers ask tracks() first.
void SimpleTargetSensor::track(SceneObject* o) {
  TrackedPool& pool = poolOf(world());
  const int i = pool.take(o);
  if (last_ >= 0) {
    pool.nodes[static_cast<std::size_t>(last_)].next = i;
  } else {
    first_ = i;
  }
  last_ = i;
  ++trackedCount;
}

// Unlinks, in one pass, the nodes whose object `drop` accepts. `drop` is handed null when the
// object is gone, so it must cope with that.
template <class Drop>
void SimpleTargetSensor::untrackIf(Drop drop) {
  TrackedPool& pool = poolOf(world());
  int before = -1;
  for (int i = first_; i >= 0;) {
    TrackedPool::Node& n = pool.nodes[static_cast<std::size_t>(i)];
    // Read before give(), which overwrites the link with the free list's.
    const int next = n.next;
    if (drop(n.object.get())) {
      (before >= 0 ? pool.nodes[static_cast<std::size_t>(before)].next : first_) = next;
      // When the last node goes, `before` is -1, which is the empty state track() tests for.
      if (last_ == i) last_ = before;
      pool.give(i);
      --trackedCount;
    } else {
      before = i;
    }
    i = next;
  }
}

void SimpleTargetSensor::noticeAttacker(SceneObject* attacker) {
  if (!attacker) return;
  // The tag stays listed until setTagsToDetect() replaces the list, so others that carry it are
  // tracked too when they enter.
  if (!listed(attacker->tag())) tagsToDetect.push_back(attacker->tag());
  if (!tracks(attacker)) track(attacker);
}

SceneObject* SimpleTargetSensor::nearestTarget(const std::vector<std::string>& tags) {
  untrackIf([](const SceneObject* o) { return o == nullptr; });
  SceneObject* best = nullptr;
  float bestD = 1e30f;
  Vec3 here = transform().position();
  auto& nodes = poolOf(world()).nodes;
  for (int i = first_; i >= 0; i = nodes[static_cast<std::size_t>(i)].next) {
    TrackedPool::Node& n = nodes[static_cast<std::size_t>(i)];
    SceneObject* o = n.object.get();
    if (!o->activeInHierarchy()) continue;
    // Empty `tags` accepts every tag. Otherwise the sensor's own list counts as well, so a noticed
    // attacker qualifies even if the caller did not name its tag.
    if (!tags.empty() && std::find(tags.begin(), tags.end(), o->tag()) == tags.end() && !listed(o->tag()))
      continue;
    Character* c = n.character.get(world(), [o] { return o->getComponent<Character>(); });
    if (!c || c->isDead) continue;
    Vec3 d = o->transform().position() - here;
    // Squared distances sort the same way as distances and save the root.
    float l = glm::dot(d, d);
    if (l < bestD) {
      bestD = l;
      best = o;
    }
  }
  return best;
}

// Hands the nodes back to the shared pool, which outlives this sensor.
void SimpleTargetSensor::destroyed() {
  untrackIf([](const SceneObject*) { return true; });
}

void SimpleTargetSensor::triggerFilter(TriggerFilter& filter) const { filter.tags(tagsToDetect); }

void SimpleTargetSensor::triggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (listed(o.tag()) && !tracks(&o)) track(&o);
}

void SimpleTargetSensor::triggerExit(Collider& other) {
  const SceneObject* o = &other.object();
  // A destroyed collider raises no exit, so the null references it leaves are swept out here too.
  // The tag is not checked: an object whose tag changed since it entered must still go.
  untrackIf([o](const SceneObject* t) { return !t || t == o; });
}

void SimpleTargetSensor::reflect(ClassBuilder<SimpleTargetSensor>& c) {
  c.field("tagsToDetect", &SimpleTargetSensor::tagsToDetect)
      .field("trackedCount", &SimpleTargetSensor::trackedCount)
      .op("noticeAttacker", &SimpleTargetSensor::noticeAttacker);
}

}  // namespace sf
