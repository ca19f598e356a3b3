/*
 * Sweeps a point through space by casting a ray from where it was at the last call to where it is
 * now, keeping the hit for the caller to read.
 */
#include "combat/Tarn_Marker.h"

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void MarkerHit::reflect(ClassBuilder<MarkerHit>& c) {
  c.field("point", &MarkerHit::point).field("collider", &MarkerHit::collider);
}

void Tarn_Marker::reflect(ClassBuilder<Tarn_Marker>& c) {
  c.field("_target", &Tarn_Marker::_target)
      .field("_tempPos", &Tarn_Marker::_tempPos)
      .field("_dist", &Tarn_Marker::_dist)
      .field("_dir", &Tarn_Marker::_dir)
      .field("_hit", &Tarn_Marker::_hit)
      .field("_layers", &Tarn_Marker::_layers);
}

void Tarn_Marker::started() {
  _tempPos = transform().position();
  // Markers are placed by hand and never seen in play.
  if (auto* r = object().getComponent<MeshRenderer>()) r->setEnabled(false);
}

void Tarn_Marker::resetCast() { _tempPos = transform().position(); }

SceneObject* Tarn_Marker::HitCheck() {
  _target = nullptr;
  const Vec3 now = transform().position();
  _dir = now - _tempPos;
  _dist = glm::length(_dir);
  RaycastHit hit;
  // A miss leaves _hit as it was, so _hit describes this cast only when the returned object is not
  // null.
  if (world().physics().raycast(_tempPos, _dir, _dist, hit, static_cast<LayerMask>(_layers))) {
    _hit.point = hit.point;
    _hit.collider = hit.collider;
    _target = &hit.collider->object();
  }
  // Moved on hit or miss, so casts join end to end; after the call _tempPos is the marker's
  // current position.
  _tempPos = now;
  return _target.get();
}

}  // namespace sf
