#pragma once

#include <string>

#include "platform/world.h"

namespace sf {

// Trigger volume that runs one event when a matching object enters and
// another when it leaves.
class OnEnterExitEvent : public Component {
 public:
  SceneEvent onEnter;
  SceneEvent onExit;
  std::string tagToDetect = "Player";

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void triggerExit(Collider& other) override;

  static void reflect(ClassBuilder<OnEnterExitEvent>& c);
};

}  // namespace sf
