#pragma once

#include "platform/world.h"

namespace sf {

// An obstacle that goes away a while after the player passes.
class level3ManagerTolv : public Component {
 public:
  bool triggerDestroy = false;
  Ref<SceneObject> objToDestroy;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<level3ManagerTolv>& c);
};

}  // namespace sf
