// The trigger pairs: records threaded through per-collider lists, the
// candidates found in the broadphases, and what the handlers react to.

#include <algorithm>

#include "platform/physics_impl.h"
#include "platform/world.h"

namespace sf {

int Physics::Impl::findPair(int a, int b) {
  // Along the shorter of the two lists.
  const int from = entry(a).pairCount <= entry(b).pairCount ? a : b;
  for (int i = entry(from).firstPair; i >= 0; i = pairAt(i).next(from)) {
    const Pair& p = pairAt(i);
    if (p.a == a && p.b == b) return i;
  }
  return -1;
}

void Physics::Impl::link(int slot, int i) {
  Entry& e = entry(slot);
  Pair& p = pairAt(i);
  p.prev(slot) = -1;
  p.next(slot) = e.firstPair;
  if (e.firstPair >= 0) pairAt(e.firstPair).prev(slot) = i;
  e.firstPair = i;
  ++e.pairCount;
}

void Physics::Impl::unlink(int slot, int i) {
  Entry& e = entry(slot);
  Pair& p = pairAt(i);
  const int prev = p.prev(slot), next = p.next(slot);
  (prev >= 0 ? pairAt(prev).next(slot) : e.firstPair) = next;
  if (next >= 0) pairAt(next).prev(slot) = prev;
  --e.pairCount;
}

void Physics::Impl::ensurePair(int a, int b, bool known) {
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

void Physics::Impl::dropPair(int i) {
  Pair& p = pairAt(i);
  unlink(p.a, i);
  unlink(p.b, i);
  p.alive = false;
  ++p.serial;
  freePairs.push_back(i);
}

Physics::Impl::Event Physics::Impl::eventOf(EventKind kind, int i) const {
  const Pair& p = pairs[static_cast<std::size_t>(i)];
  return Event{kind, p.a, p.b, p.genA, p.genB, i, p.serial, key(p.a, p.b)};
}

void Physics::Impl::endPairs(int slot) {
  for (int i = entry(slot).firstPair; i >= 0; i = entry(slot).firstPair) {
    if (pairAt(i).started) exits.push_back(eventOf(EventKind::Exit, i));
    dropPair(i);
  }
}

void Physics::Impl::forgetPairs(int slot) {
  while (entry(slot).firstPair >= 0) dropPair(entry(slot).firstPair);
}

void Physics::Impl::gatherAabb(const BoxGrid& grid, const Vec3& lo, const Vec3& hi) {
  candidates.clear();
  grid.query(lo, hi, [this](int slot) { candidates.push_back(slot); });
}

bool Physics::Impl::wanted(int a, int b) const {
  const Hot& x = hot[static_cast<std::size_t>(a)];
  const Hot& y = hot[static_cast<std::size_t>(b)];
  return x.owner != y.owner && (reacts(x, y) || reacts(y, x));
}

// A record made now: whether the pair is known not to have overlapped at
// the last step (so that its overlap is an enter). It is when a side is new
// to the world, when the filters that want it are not new (a record would
// exist had the boxes met), or when the boxes did not meet then.
bool Physics::Impl::knownFor(int a, int b) const {
  const Hot& x = hot[static_cast<std::size_t>(a)];
  const Hot& y = hot[static_cast<std::size_t>(b)];
  if (x.freshStep == stepCount || y.freshStep == stepCount) return true;
  if (x.widenedStep != stepCount && y.widenedStep != stepCount) return true;
  auto lo = [&](const Hot& h) { return h.fatStep == stepCount ? h.wasLo : h.fatLo; };
  auto hi = [&](const Hot& h) { return h.fatStep == stepCount ? h.wasHi : h.fatHi; };
  return !(glm::all(glm::lessThanEqual(lo(x), hi(y))) && glm::all(glm::lessThanEqual(lo(y), hi(x))));
}

void Physics::Impl::ensureWanted(int a, int b) {
  if (wanted(a, b)) ensurePair(a, b, knownFor(a, b));
}

// Records for the pairs someone reacts to among those whose boxes meet
// `slot`'s: every such trigger-solid pair and trigger pair has one.
void Physics::Impl::pairAround(int slot) {
  const Hot& h = hotOf(slot);
  if (!h.trigger) {
    if (!h.want.hooks && !mayReact(triggersWant, h.tagBit, h.layerBit)) return;
    gatherAabb(triggerGrid, h.fatLo, h.fatHi);
    for (const int t : candidates) ensureWanted(t, slot);
    return;
  }
  if (solidsWant || mayReact(h.want, solidTags, solidLayers)) {
    gatherAabb(solidGrid, h.fatLo, h.fatHi);
    for (const int s : candidates) ensureWanted(slot, s);
  }
  if (triggersWantingTriggers == 0) return;
  gatherAabb(triggerGrid, h.fatLo, h.fatHi);
  for (const int t : candidates) {
    if (t != slot) ensureWanted(std::min(slot, t), std::max(slot, t));
  }
}

// New records for the colliders whose boxes changed, and for those that
// others may react to more now (or that react to more).
void Physics::Impl::findCandidates() {
  for (auto* list : {&moved, &requeries}) {
    for (const int slot : *list) {
      Entry& e = entry(slot);
      e.queued = e.requery = false;
      if (e.used && hotOf(slot).inWorld) pairAround(slot);
    }
    list->clear();
  }
}

void Physics::Impl::readFilters(int slot) {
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
  if (h.trigger) {
    if (w.triggers) ++triggersWantingTriggers;
    Want& all = triggersWant;
    all.tags |= w.tags;
    all.layers |= w.layers;
    all.hooks |= w.hooks;
    all.anyTag |= w.anyTag;
  } else {
    solidTags |= h.tagBit;
    solidLayers |= h.layerBit;
    solidsWant |= w.hooks != 0;
  }
}

std::uint64_t TriggerFilter::Tags::bit(std::string_view tag) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == tag) return std::uint64_t{1} << i;
  }
  if (names.size() < 63) {
    names.emplace_back(tag);
    return std::uint64_t{1} << (names.size() - 1);
  }
  return kSharedTagBit;
}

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

}  // namespace sf
