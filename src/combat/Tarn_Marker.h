#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace sf {

// What the last cast that hit met: the point, and the collider (empty once
// it is gone).
struct MarkerHit {
  Vec3 point{0.0f};
  Ref<Collider> collider;

  static void reflect(ClassBuilder<MarkerHit>& c);
};

// A point on a weapon. Each cast follows the straight path the point moved
// since the previous one, so a fast swing cannot pass through a body unseen.
class Tarn_Marker final : public Component {
 public:
  Ref<SceneObject> _target;  // what the last cast hit
  Vec3 _tempPos{0.0f};       // where the next cast starts
  float _dist = 0.0f;
  Vec3 _dir{0.0f};  // not normalised
  MarkerHit _hit;   // read only
  int _layers = 0;  // layer mask; none by default, which hits nothing

  void started() override;
  // Casts from the last position to the current one; what it hit, or null.
  SceneObject* HitCheck();
  // The next cast starts here.
  void resetCast();

  static void reflect(ClassBuilder<Tarn_Marker>& c);
};

}  // namespace sf
