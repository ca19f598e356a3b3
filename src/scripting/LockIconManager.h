#pragma once

#include "platform/world.h"

namespace sf {

// Makes a button usable only while the player stands in its trigger volume;
// the button stays in view either way.
class LockIconManager final : public Component {
 public:
  Ref<SceneObject> LockICON;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void triggerExit(Collider& other) override;
  static void reflect(ClassBuilder<LockIconManager>& c);

 private:
  void setUsable(Collider& other, bool usable);
};

}  // namespace sf
