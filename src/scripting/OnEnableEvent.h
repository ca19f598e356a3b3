#pragma once

#include "platform/world.h"

namespace sf {

// Runs its event each time its object is enabled.
class OnEnableEvent : public Component {
 public:
  SceneEvent onEnableEvent;

  void enabled() override;

  static void reflect(ClassBuilder<OnEnableEvent>& c);
};

}  // namespace sf
