// Rays, overlaps, ground probes and capsule sweeps against the last step's poses.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/physics_impl.h"

namespace sf {

using namespace shapes;

namespace {
// Cap on a ray's length, so an infinite or huge maxDistance still gives the grid walk a finite
// end.
constexpr float kFarDistance = 1.0e5f;
}  // namespace

// By the bit read at the last step, unless the tag was set since or the
// bit is the one the tags past the 63rd share.
bool Physics::Impl::hasTag(int slot, const QueryTag& q) const {
  const Entry& e = *entries[static_cast<std::size_t>(slot)];
  const Hot& h = hot[static_cast<std::size_t>(slot)];
  if (e.tagsRead && e.tagVersion == h.owner->tagVersion()) {
    // A clear bit settles it even for the shared one: names are only ever appended to the tag
    // table, so equal names get equal bits. A match on the shared bit says only that both tags
    // came after the 63rd, hence the string compare.
    if (!(h.tagBit & q.bit_)) return false;
    if (q.bit_ != kSharedTagBit) return true;
  }
  return h.owner->compareTag(q.name_);
}

// `hit` and `any` carry over from one grid to the next, so a second call only looks for something
// nearer than the first one found. `hit` is not written until `any` becomes true.
void Physics::Impl::rayClosest(BoxGrid& grid, Vec3 from, Vec3 dir, float length, LayerMask mask,
                               const SceneObject* ignore, RaycastHit& hit, bool& any) {
  grid.along(from, dir, any ? hit.distance : length, [&](int s) {
    const float reach = any ? hit.distance : length;
    float t = 0.0f;
    Vec3 n(0.0f);
    // The first hit may lie exactly at `length`, but a later one must be strictly nearer. With a
    // hit at 4, another at 4 is skipped and one at 3.9 replaces it.
    if (!seen(s, mask, ignore) || !rayPrim(hotOf(s).prim, from, dir, t, n) || t > reach ||
        (any && t >= reach)) {
      return reach;
    }
    any = true;
    hit.collider = entry(s).collider;
    hit.distance = t;
    hit.point = from + dir * t;
    hit.normal = n;
    return t;
  });
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                      bool hitTriggers, const SceneObject* ignore) {
  const float len2 = glm::dot(direction, direction);
  // Written as negated comparisons so that NaN is refused too.
  if (!(len2 > 1e-12f) || !(maxDistance > 0.0f) || mask == 0) return false;
  const float length = std::min(maxDistance, kFarDistance);
  // rayPrim needs a unit direction, and it makes `t` a world distance: (0, 0, 5) becomes (0, 0,
  // 1). A shape that strictly contains the origin gives no hit.
  const Vec3 dir = direction / std::sqrt(len2);
  bool any = false;
  impl_->rayClosest(impl_->solidGrid, origin, dir, length, mask, ignore, hit, any);
  // Solids go first, so a trigger at the same distance as a solid does not displace it.
  if (hitTriggers) impl_->rayClosest(impl_->triggerGrid, origin, dir, length, mask, ignore, hit, any);
  return any;
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                        LayerMask mask, bool hitTriggers) {
  out.clear();
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 1e-12f) || !(maxDistance > 0.0f) || mask == 0) return 0;
  const float length = std::min(maxDistance, kFarDistance);
  const Vec3 dir = direction / std::sqrt(len2);
  Impl& m = *impl_;
  auto scan = [&](BoxGrid& grid) {
    grid.along(origin, dir, length, [&](int s) {
      float t = 0.0f;
      Vec3 n(0.0f);
      if (m.seen(s, mask, nullptr) && rayPrim(m.hotOf(s).prim, origin, dir, t, n) && t <= length) {
        out.push_back(RaycastHit{m.entry(s).collider, origin + dir * t, n, t});
      }
      // The reach stays at full length, as each hit counts and not just the nearest.
      return length;
    });
  };
  scan(m.solidGrid);
  if (hitTriggers) scan(m.triggerGrid);
  // The grids yield hits in no useful order, and triggers come after solids. Hits at equal
  // distances may end up either way round.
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
  // Asking for an unseen tag enters it in the table, which uses up one of the 63 separate bits
  // while any are left.
  q.bit_ = impl_->tags.bit(tag);
  q.name_ = tag;
  return q;
}

int Physics::overlap(Vec3 center, float radius, std::vector<Collider*>& out, const QueryTag* tag,
                     LayerMask mask, bool hitTriggers) {
  out.clear();
  // A radius of zero is allowed and tests a point; negative and NaN radii are refused.
  if (!(radius >= 0.0f) || mask == 0) return 0;
  Prim probe;
  probe.kind = Collider::Shape::Sphere;
  probe.a = center;
  probe.r = radius;
  const Vec3 lo = center - Vec3(radius), hi = center + Vec3(radius);
  Impl& m = *impl_;
  // A sphere against any shape has a closed form.
  auto scan = [&](const BoxGrid& grid) {
    grid.query(lo, hi, [&](int s) {
      if (!m.seen(s, mask, nullptr) || (tag && !m.hasTag(s, *tag))) return;
      // Both are only filled to satisfy the call, since a sphere probe always gets an exact
      // answer. Touching counts: radii 1 and 2 with centres 3 apart overlap.
      bool known = false;
      float gap = 0.0f;
      if (analyticOverlap(probe, m.hotOf(s).prim, known, gap)) out.push_back(m.entry(s).collider);
    });
  };
  scan(m.solidGrid);
  if (hitTriggers) scan(m.triggerGrid);
  return static_cast<int>(out.size());
}

bool Physics::probeDown(Vec3 from, float length, RaycastHit& hit, LayerMask mask, const SceneObject* ignore) {
  if (!(length > 0.0f) || mask == 0) return false;
  Impl& m = *impl_;
  const Vec3 down = -kUp;
  bool any = false;
  // A vertical ray fits in a thin box, so a box query replaces the grid walk. The 1e-4 margin only
  // widens the choice of candidates; rayPrim still decides on the exact line.
  m.solidGrid.query(from - Vec3(1e-4f, length, 1e-4f), from + Vec3(1e-4f, 0.0f, 1e-4f), [&](int s) {
    float t = 0.0f;
    Vec3 n(0.0f);
    if (!m.seen(s, mask, ignore) || !rayPrim(m.hotOf(s).prim, from, down, t, n) || t > length ||
        (any && t >= hit.distance))
      return;
    any = true;
    hit.collider = m.entry(s).collider;
    hit.distance = t;
    hit.point = from + down * t;
    hit.normal = n;
  });
  return any;
}

bool Physics::Impl::sweepByBullet(int slot, const btConvexShape& shape, const btTransform& from,
                                  const btTransform& to, float length, SweepHit& out) {
  btCollisionObject& obj = bulletOf(slot);
  btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
  // No allowance to sink in: the hit is where the shapes touch, as the exact sweeps give it.
  btCollisionWorld::objectQuerySingle(&shape, from, to, &obj, obj.getCollisionShape(),
                                      obj.getWorldTransform(), cb, 0.0f);
  if (!cb.hasHit()) return false;
  out.hit = true;
  // Bullet gives a fraction of the way from `from` to `to`, so `length` must be the distance
  // between them: 0.25 of 8 is 2. On a miss `out` is left as it was.
  out.t = float(cb.m_closestHitFraction) * length;
  out.normal = fromBt(cb.m_hitNormalWorld.normalized());
  out.point = fromBt(cb.m_hitPointWorld);
  return true;
}

bool Physics::capsuleCast(Vec3 from, float radius, float height, Vec3 delta, RaycastHit& hit, LayerMask mask,
                          const SceneObject* ignore) {
  const float length = glm::length(delta);
  if (!(length > 1e-6f) || mask == 0) return false;
  Impl& m = *impl_;
  const float r = std::max(std::fabs(radius), 1e-4f);
  // `height` includes the caps: radius 0.5 and height 2 give 0.5, a segment of length 1. A height
  // under two radii makes a sphere.
  const float half = std::max(0.0f, std::fabs(height) * 0.5f - r);  // of the segment
  const Vec3 dir = delta / length;
  const Vec3 reach(r, half + r, r);
  const Vec3 to = from + delta;
  // A level sweep has a closed form against most shapes; Bullet takes the rest.
  const bool level = std::fabs(dir.y) <= 1e-6f;
  // Built for the first collider that needs Bullet, then reused for the others in this sweep.
  std::optional<btCapsuleShape> shape;
  btTransform a, b;
  bool any = false;
  SweepHit best;
  m.solidGrid.query(glm::min(from, to) - reach, glm::max(from, to) + reach, [&](int s) {
    if (!m.seen(s, mask, ignore)) return;
    SweepHit h;
    // False from sweepUpright means it cannot handle the shape, such as a tilted box; a plain miss
    // returns true with `h.hit` unset and must not go to Bullet.
    if (!level ||
        !sweepUpright(m.hotOf(s).prim, from - Vec3(0.0f, half, 0.0f), 2.0f * half, r, dir, length, h)) {
      if (!shape) {
        // Bullet's capsule height is the distance between the cap centres, without the caps.
        shape.emplace(r, 2.0f * half);
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(toBt(from));
        b.setOrigin(toBt(to));
      }
      m.sweepByBullet(s, *shape, a, b, length, h);
    }
    if (h.hit && (!any || h.t < best.t)) {
      any = true;
      best = h;
      hit.collider = m.entry(s).collider;
    }
  });
  if (!any) return false;
  hit.distance = best.t;
  hit.normal = best.normal;
  hit.point = best.point;
  return true;
}

}  // namespace sf
