#pragma once

#include "platform/math.h"

namespace sf {

class SceneObject;

// Pose of a scene object relative to its parent. World values are derived
// on demand by walking the parents, so writing a local field is always safe.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale{1.0f};

  SceneObject& object() const { return *owner_; }
  Transform* parent() const;

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);
  Vec3 lossyScale() const;

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const;
  Vec3 inverseTransformDirection(Vec3 world) const;

  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  // Rotates about the object's own axes by Euler degrees.
  void rotate(Vec3 degrees) { localRotation = glm::normalize(localRotation * quatFromEuler(degrees)); }
  void lookAt(Vec3 worldTarget, Vec3 up = kUp);

 private:
  SceneObject* owner_;
};

}  // namespace sf
