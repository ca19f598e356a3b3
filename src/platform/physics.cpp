#include "platform/physics.h"

#include "platform/world.h"

namespace sf {

// Placeholder until the Bullet world lands: no hits, no triggers.
struct Physics::Impl {};

Physics::Physics(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
Physics::~Physics() = default;

bool Physics::raycast(Vec3, Vec3, float, RaycastHit&, LayerMask, bool) { return false; }
int Physics::raycastAll(Vec3, Vec3, float, std::vector<RaycastHit>& out, LayerMask, bool) {
  out.clear();
  return 0;
}
int Physics::overlapSphere(Vec3, float, std::vector<Collider*>& out, LayerMask) {
  out.clear();
  return 0;
}
bool Physics::capsuleCast(Vec3, float, float, Vec3, RaycastHit&, LayerMask, const SceneObject*) { return false; }
void Physics::step() {}
void Physics::add(Collider&) {}
void Physics::remove(Collider&) {}
void Physics::forget(Component&) {}

void Collider::enabled() { world().physics().add(*this); }
void Collider::disabled() { world().physics().remove(*this); }

void Collider::worldBounds(Vec3& min, Vec3& max) const {
  const Vec3 c = transform().transformPoint(center);
  min = c;
  max = c;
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
