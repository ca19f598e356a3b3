#pragma once

#include "platform/world.h"

namespace sf {

// Shows a hint while the player is inside its trigger volume.
class HintTrigger final : public Component {
 public:
  Ref<SceneObject> Hint;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void triggerExit(Collider& other) override;
  static void reflect(ClassBuilder<HintTrigger>& c);
};

}  // namespace sf
