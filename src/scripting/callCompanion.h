#pragma once

#include "platform/world.h"

namespace sf {

class Companion;

// Wakes a companion each time its object is enabled.
class callCompanion : public Component {
 public:
  Ref<Companion> _companion;

  void enabled() override;

  static void reflect(ClassBuilder<callCompanion>& c);
};

}  // namespace sf
