#pragma once

#include "platform/world.h"

namespace sf {

// A tutorial hint that stops the game 2.5 seconds after it appears, until
// the player dismisses it.
class HintMini final : public Component {
 public:
  void started() override;
  void pause();
  void resume();
  static void reflect(ClassBuilder<HintMini>& c);
};

}  // namespace sf
