#pragma once

#include "platform/world.h"

namespace sf {

// A freeze effect on an enemy: hides itself after 10 s and thaws its parent.
class deactivateEffect : public Component {
 public:
  void enabled() override;
  void deactivateEffectFunc();

  static void reflect(ClassBuilder<deactivateEffect>& c);
};

}  // namespace sf
