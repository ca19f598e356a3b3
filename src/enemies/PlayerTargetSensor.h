#pragma once

#include "enemies/TargetSensorCore.h"

namespace sf {

// The area of the player's snow and fire powers: freezes or burns each
// enemy it starts tracking.
class PlayerTargetSensor final : public TargetSensorCore {
 public:
  bool snowPower = false;
  bool firePower = false;

  static void reflect(ClassBuilder<PlayerTargetSensor>& c);

 protected:
  bool hasReaction() const override { return snowPower || firePower; }
  void react(SceneObject& target) override;

 private:
  void freeze(SceneObject& target);
  void burn(SceneObject& target);
};

}  // namespace sf
