#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace sf {

class Character;
class SphereCollider;

// The tracking shared by the AI's sensor and the power areas: a sphere
// trigger that lists the objects of chosen tags inside it. Subclasses add
// reactions to each newly tracked object.
class TargetSensorCore : public Component {
 public:
  TargetSensorCore();

  std::vector<std::string> tagsToDetect;
  bool getFromDistance = false;
  std::vector<Ref<SceneObject>> targetsInArea;

  void SetTagToDetect(SceneObject* _transform);
  void RemoveTag(SceneObject* _transform);
  void SetColliderRadius(float radius);
  SceneObject* GetTargetTransform();
  // The nearest tracked living character's object, or nullptr.
  SceneObject* GetTargetCharacter();
  Character* targetCharacter();

  void started() override;
  void update() override;
  void disabled() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void triggerExit(Collider& other) override;

  template <class T>
  static void reflectCore(ClassBuilder<T>& c) {
    c.field("tagsToDetect", &T::tagsToDetect)
        .field("getFromDistance", &T::getFromDistance)
        .field("targetsInArea", &T::targetsInArea)
        .op("SetTagToDetect", &T::SetTagToDetect)
        .op("RemoveTag", &T::RemoveTag)
        .op("SetColliderRadius", &T::SetColliderRadius)
        .op("GetTargetTransform", &T::GetTargetTransform)
        .op("GetTargetCharacter", &T::GetTargetCharacter);
  }

 protected:
  // Any reaction flag set: the sensor is a power's area.
  virtual bool hasReaction() const { return false; }
  virtual void react(SceneObject& target) {}
  void warn(const std::string& what) const;

 private:
  bool listed(const std::string& tag) const;
  bool isOwnBody(const SceneObject& o) const;
  bool detects(const SceneObject& o) const;
  bool tracked(const SceneObject& o) const;
  void untrack(const SceneObject& o);
  void clean(bool charactersOnly);
  void sortByDistance();
  SphereCollider* volume() const;
};

}  // namespace sf
