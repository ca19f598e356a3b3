#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

class World;
class Collider;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

// A collision shape on an object. Solid colliders block rays and movement;
// a trigger raises triggerEnter/Stay/Exit on the components of both objects.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  bool isTrigger = false;
  Vec3 center{0.0f};

  virtual Shape shape() const = 0;
  // World-space bounds, from the object's pose and scale.
  void worldBounds(Vec3& min, Vec3& max) const;

  void enabled() override;
  void disabled() override;

  template <class T>
  static void reflectCollider(ClassBuilder<T>& c) {
    c.field("isTrigger", &T::isTrigger).field("center", &T::center);
  }

  // Internal to Physics.
  int proxy = -1;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};
  Shape shape() const override { return Shape::Box; }
  static void reflect(ClassBuilder<BoxCollider>& c);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  Shape shape() const override { return Shape::Sphere; }
  static void reflect(ClassBuilder<SphereCollider>& c);
};

// Upright along the object's Y axis; `height` includes the caps.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  Shape shape() const override { return Shape::Capsule; }
  static void reflect(ClassBuilder<CapsuleCollider>& c);
};

// The collision world on Bullet (no dynamics). Triggers are kept out of the
// broadphase; each step a trigger queries it with its bounds and runs an
// exact shape test.
class Physics {
 public:
  explicit Physics(World& world);
  ~Physics();

  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask = kAllLayers,
               bool hitTriggers = false);
  // All hits, nearest first; returns their number.
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                 LayerMask mask = kAllLayers, bool hitTriggers = false);
  // Solid colliders overlapping a sphere.
  int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = kAllLayers);
  // Sweeps an upright capsule from `from` by `delta`; the first solid hit
  // (ignoring colliders on `ignore` and its children).
  bool capsuleCast(Vec3 from, float radius, float height, Vec3 delta, RaycastHit& hit, LayerMask mask = kAllLayers,
                   const SceneObject* ignore = nullptr);

  // Moves the shapes to their objects' poses and raises trigger events.
  void step();

  // Called by colliders and the world.
  void add(Collider& c);
  void remove(Collider& c);
  void forget(Component& c);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
};

}  // namespace sf
