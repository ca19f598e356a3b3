#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

class World;
class Collider;

// Bit n stands for layer n (the object's layer, 0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

// A collision shape on an object, posed and scaled by the object's
// transform. Solid colliders block rays and sweeps; a trigger raises
// triggerEnter/Stay/Exit on the components of both objects.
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

 private:
  friend class Physics;
  int proxy = -1;  // the slot of this collider in Physics, -1 when it has none
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};
  Shape shape() const override { return Shape::Box; }
  static void reflect(ClassBuilder<BoxCollider>& c);
};

// The radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  Shape shape() const override { return Shape::Sphere; }
  static void reflect(ClassBuilder<SphereCollider>& c);
};

// Upright along the object's Y axis; `height` includes the caps. The radius
// scales with the larger of the X and Z scales, the height with Y.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  Shape shape() const override { return Shape::Capsule; }
  static void reflect(ClassBuilder<CapsuleCollider>& c);
};

// What a component's trigger hooks react to, filled in by
// Component::triggerFilter. A pair is tested only when a running handler on
// one of its two objects reacts to the other collider; the handlers still
// check what they get. Tags and layers add up over the handlers of an object.
class TriggerFilter {
 public:
  // Every collider, own body and triggers included (the default).
  void everything();
  // Colliders whose object has this tag.
  void tag(std::string_view tag);
  void tags(const std::vector<std::string>& tags);
  // Only colliders on these layers (all by default).
  void layers(LayerMask mask);
  // Also colliders on the handler's own object's parents.
  void ownBody();
  // For a trigger's handler: also other triggers.
  void triggers();

 private:
  friend class Physics;
  struct Tags;
  explicit TriggerFilter(Tags& interned) : interned_(&interned) {}
  Tags* interned_;
  std::uint64_t tagBits_ = 0;
  LayerMask layers_ = 0;
  bool layersSet_ = false;
  bool anyTag_ = false;
  bool ownBody_ = false;
  bool triggers_ = false;
};

// A tag looked up once (Physics::queryTag) for queries that keep only the
// colliders whose object has it: they tell it by a bit, not by its text.
class QueryTag {
 public:
  QueryTag() = default;
  const std::string& name() const { return name_; }
  explicit operator bool() const { return bit_ != 0; }  // looked up

 private:
  friend class Physics;
  std::uint64_t bit_ = 0;
  std::string name_;
};

// The collision world on Bullet (no dynamics). Solid colliders live in one
// broadphase; triggers are kept out of it in a small one of their own.
// Each collider has a box a little larger than itself; while it stays inside
// that box its candidate pairs (the triggers and colliders whose boxes meet
// it) stay as they are. Each step a candidate pair that some handler reacts
// to gets an exact shape test, unless neither side moved far enough since
// the last one to change its outcome.
//
// Trigger events, at each fixed step:
//  - enter on the first step two colliders overlap, stay on each later one,
//    exit on the first step they no longer do;
//  - the trigger's components get the other collider, the other object's
//    components get the trigger; only running components that override the
//    hook are called, in the order of the components on the object;
//  - a pair starts only when a running handler on either object reacts to
//    the other collider (TriggerFilter); a collider that was already inside
//    when a handler started to react to it (its tag was added, say) enters
//    silently, as if the handler had ignored its enter; once started, a pair
//    runs to its exit whatever the filters say meanwhile;
//  - two colliders on the same object never pair;
//  - a collider that is disabled or deactivated leaves its pairs at the next
//    step: the side that is still running gets exit;
//  - a destroyed collider leaves silently: nobody gets exit for it;
//  - a callback may move, deactivate or destroy anything: a pair whose
//    collider has left is not called again.
//
// Queries see the poses of the last step (or of syncTransforms()).
class Physics {
 public:
  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // First solid hit along the ray (with `hitTriggers`, triggers too),
  // ignoring colliders on `ignore` and its children.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask = kAllLayers,
               bool hitTriggers = false, const SceneObject* ignore = nullptr);
  // All hits, nearest first; returns their number. `out` is cleared first.
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                 LayerMask mask = kAllLayers, bool hitTriggers = false);
  // The first solid straight below `from` within `length`, by the exact
  // shapes (a ground probe, cheaper than raycast): the same rules as raycast.
  bool probeDown(Vec3 from, float length, RaycastHit& hit, LayerMask mask = kAllLayers,
                 const SceneObject* ignore = nullptr);
  // Solid colliders overlapping a sphere (with `hitTriggers`, triggers too).
  // `out` is cleared first.
  int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = kAllLayers,
                    bool hitTriggers = false);
  // The same, keeping only colliders whose object has `tag`; the others
  // cost no shape test.
  int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const QueryTag& tag,
                    LayerMask mask = kAllLayers, bool hitTriggers = false);
  QueryTag queryTag(std::string_view tag);
  // Sweeps an upright capsule whose centre starts at `from` by `delta`; the
  // first solid hit (ignoring colliders on `ignore` and its children).
  // `height` includes the caps.
  bool capsuleCast(Vec3 from, float radius, float height, Vec3 delta, RaycastHit& hit,
                   LayerMask mask = kAllLayers, const SceneObject* ignore = nullptr);

  // Moves the shapes to their objects' poses and raises trigger events.
  void step();
  // Moves the shapes whose object moved since the last sync.
  void syncTransforms();

  // A stamp that grows with every change to the solids (moved, reshaped,
  // added, taken out), and the last stamp of the changes that touched a box,
  // seen from above and rounded out to cells. A query that looked only
  // inside the box still holds while the box's stamp stays at or below the
  // stamp read when it was made.
  std::uint64_t solidStamp() const;
  std::uint64_t lastSolidChange(Vec3 lo, Vec3 hi) const;

  // Number of started trigger pairs after the last step.
  int triggerPairCount() const;

  // Called by colliders and the world.
  void add(Collider& c);
  void remove(Collider& c);
  void forget(Component& c);

 private:
  struct Impl;
  int overlap(Vec3 center, float radius, std::vector<Collider*>& out, const QueryTag* tag, LayerMask mask,
              bool hitTriggers);
  std::unique_ptr<Impl> impl_;
  World& world_;
};

}  // namespace sf
