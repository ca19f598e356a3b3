#pragma once

#include "platform/world.h"

namespace sf {

// Switches its object off once, a while after the component starts.
class DisableYoSelf : public Component {
 public:
  float time = 0.0f;

  void started() override;
  void killit();

  static void reflect(ClassBuilder<DisableYoSelf>& c);
};

}  // namespace sf
