#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class Animator;
class Character;

// An enemy that, once, brings two chosen enemies back at 100 health when the
// player comes near.
class pheonixPowerEnemy final : public Component {
 public:
  std::string tagToDetect;
  Ref<Animator> parentAnimator;
  Ref<SceneObject> pheonixPower;  // inactive at rest
  Ref<Character> enemy1;
  Ref<Character> enemy2;

  void started() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<pheonixPowerEnemy>& c);

 private:
  void activateDragonPower();
  void wakeThemUp();
  void deactivateDragonPower();
  void revive(const Ref<Character>& enemy, const char* which);

  Ref<Character> caster_;
  bool used_ = false;
};

}  // namespace sf
