// Rays, overlaps, ground probes and capsule sweeps against the last step's poses.

#include <algorithm>
#include <cmath>

#include "platform/physics_impl.h"

namespace sf {

using namespace shapes;

namespace {

constexpr float kFarDistance = 1.0e5f;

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

// By the bit read at the last step, unless the tag was set since or the
// bit is the one the tags past the 63rd share.
bool Physics::Impl::hasTag(int slot, const QueryTag& q) const {
  const Entry& e = *entries[static_cast<std::size_t>(slot)];
  const Hot& h = hot[static_cast<std::size_t>(slot)];
  if (e.tagsRead && e.tagVersion == h.owner->tagVersion()) {
    if (!(h.tagBit & q.bit_)) return false;
    if (q.bit_ != kSharedTagBit) return true;
  }
  return h.owner->compareTag(q.name_);
}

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

}  // namespace sf
