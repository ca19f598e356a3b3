/*
 * Gives each collider a slot in the collision world and passes the public calls on to Impl.
 * Enabling a collider leads to add(), which finds it a slot, syncs its shape and inserts it;
 * disabling leads to remove(), which takes it out. forget() handles destruction. The slot, kept in
 * the collider's proxy, indexes both entries and hot, so the two vectors must grow together.
 */
#include "platform/physics.h"

#include <algorithm>

#include "platform/physics_impl.h"
#include "platform/world.h"

namespace sf {

using namespace shapes;

Physics::Impl::Impl() {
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

Physics::Impl::~Impl() = default;

Physics::Physics(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
Physics::~Physics() = default;

void Physics::syncTransforms() { impl_->sync(false); }

void Physics::step() { impl_->step(); }

std::uint64_t Physics::solidStamp() const { return impl_->solidStamp; }
std::uint64_t Physics::lastSolidChange(Vec3 lo, Vec3 hi) const { return impl_->lastChange(lo, hi); }

// Dropped records stay in the vector for reuse, hence the alive check; candidates whose boxes
// merely meet are not counted.
int Physics::triggerPairCount() const {
  return static_cast<int>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                        [](const Impl::Pair& p) { return p.alive && p.started; }));
}

void Physics::add(Collider& c) {
  if (c.object().isTemplate()) return;
  Impl& m = *impl_;
  if (c.proxy >= 0) {
    // A collider that still has its slot keeps it: a repeated add() does nothing, while one taken
    // out is synced before it goes back in.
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
  // A reused slot may still carry its former collider's tags and pose, so both are reset before
  // the sync.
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
  // Pairs refer to the slot by number, so they must end before release() lets another collider
  // have it.
  impl_->forgetPairs(slot);
  impl_->release(slot);
}

void Collider::enabled() { world().physics().add(*this); }
void Collider::disabled() { world().physics().remove(*this); }

// Uses the transform as it is now, so the result can be ahead of the poses queries see.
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
