/*
 * Turns local poses into world poses and back by recursing through the parents. Nothing is cached,
 * so a world read costs one step per ancestor and sees the latest local fields. World setters
 * convert through the parent and store only local values.
 */
#include "platform/transform.h"

#include "platform/scene_object.h"

namespace sf {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  // translate * rotate * scale, written out: the same values for a fraction
  // of the work (colliders and children ask for it every step).
  const glm::mat3 r = glm::mat3_cast(localRotation);
  // The columns are the rotated axes, each scaled by its own component, then the translation.
  Mat4 m(Vec4(r[0] * localScale.x, 0.0f), Vec4(r[1] * localScale.y, 0.0f), Vec4(r[2] * localScale.z, 0.0f),
         Vec4(localPosition, 1.0f));
  if (const Transform* p = parent()) m = p->localToWorld() * m;
  return m;
}

// Needs a non-zero scale on each axis up the chain, or the matrix has no inverse.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->transformPoint(localPosition);
  return localPosition;
}

void Transform::setPosition(Vec3 world) {
  if (const Transform* p = parent()) {
    localPosition = p->inverseTransformPoint(world);
  } else {
    localPosition = world;
  }
}

Quat Transform::rotation() const {
  if (const Transform* p = parent()) return glm::normalize(p->rotation() * localRotation);
  return localRotation;
}

void Transform::setRotation(Quat world) {
  if (const Transform* p = parent()) {
    // World is parent times local, so the parent's inverse goes on the left: parent 90 degrees
    // about y and world 120 give local 30.
    localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
  } else {
    localRotation = glm::normalize(world);
  }
}

Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation); }
void Transform::setLocalEulerAngles(Vec3 degrees) { localRotation = quatFromEuler(degrees); }

Vec3 Transform::lossyScale() const {
  // Multiplied per axis with rotations ignored, so it is only approximate when a rotated child
  // sits under a non-uniformly scaled parent.
  if (const Transform* p = parent()) return p->lossyScale() * localScale;
  return localScale;
}

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.0f));
}
// Rotation only: scale and position don't apply, so the length is kept.
Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(Vec3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
  const Vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction; the rotation then stays.
  if (glm::length(dir) > 1e-6f) setRotation(lookRotation(dir, up));
}

}  // namespace sf
