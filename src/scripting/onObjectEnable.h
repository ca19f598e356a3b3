#pragma once

#include "platform/world.h"

namespace sf {

// Runs one event when its object is enabled and another when disabled.
class onObjectEnable : public Component {
 public:
  SceneEvent onEnable;
  SceneEvent onDisable;

  void enabled() override;
  void disabled() override;

  static void reflect(ClassBuilder<onObjectEnable>& c);
};

}  // namespace sf
