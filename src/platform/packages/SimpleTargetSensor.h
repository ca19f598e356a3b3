#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/packages/TargetProvider.h"
#include "platform/reflect.h"

namespace sf {

// A stand-in sensor: a SphereCollider trigger on its object tracks the objects
// of its tags that enter; the nearest one with a living Character is the target.
class SimpleTargetSensor final : public Component, public TargetProvider {
 public:
  std::vector<std::string> tagsToDetect{"Player"};
  int trackedCount = 0;  // read only

  void setDetectionRange(float radius) override;
  void setTagsToDetect(const std::vector<std::string>& tags) override;
  void noticeAttacker(SceneObject* attacker) override;
  SceneObject* nearestTarget(const std::vector<std::string>& tags) override;

  void destroyed() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void triggerExit(Collider& other) override;
  static void reflect(ClassBuilder<SimpleTargetSensor>& c);

 private:
  bool listed(const std::string& tag) const;
  bool tracks(const SceneObject* o) const;
  void track(SceneObject* o);
  template <class Drop>
  void untrackIf(Drop drop);
  // The tracked objects, in the order they came, as a list in a pool that
  // all sensors share (world().runState): a crowd gathering round one
  // sensor takes room another gave back instead of growing its own list.
  int first_ = -1;
  int last_ = -1;
};

}  // namespace sf
