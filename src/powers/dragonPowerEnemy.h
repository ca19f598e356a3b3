#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class Animator;
class Character;

// An enemy that calls up a dragon when the player comes near: a 3 s wind-up,
// 5 s of dragon, 20 s of rest, then armed again.
class dragonPowerEnemy final : public Component {
 public:
  std::string tagToDetect;
  Ref<Animator> parentAnimator;
  Ref<SceneObject> dragonPower;  // inactive at rest

  void started() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<dragonPowerEnemy>& c);

 private:
  void activateDragonPower();
  void deactivateDragonPower();
  void startCheckingAgain();

  Ref<Character> caster_;
  bool busy_ = false;           // between the entry and the re-arm
  bool rearmOnRevive_ = false;  // the rest ended on a corpse
};

}  // namespace sf
