#pragma once

#include "platform/world.h"

namespace sf {

// A health pickup, used up by the player's first touch.
class PlayerhealthIncrementer : public Component {
 public:
  int healthValue = 0;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<PlayerhealthIncrementer>& c);

 private:
  bool used_ = false;
};

}  // namespace sf
