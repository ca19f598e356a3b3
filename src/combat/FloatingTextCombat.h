#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

struct DamageRecord;
struct MeleeHitRecord;

// Turns the character package's damage records into floating numbers.
class FloatingTextCombat final : public Component {
 public:
  int number = 0;        // text style for damage dealt to enemies
  int playerNumber = 0;  // text style for damage taken by the player

  void PopUpDamage(const DamageRecord& _damageInfo);
  void PopUpDamagePlayer(const DamageRecord& _damageInfo);
  void PopUpDamage(const MeleeHitRecord& _damageInfo);
  // Scene bindings: the damaged character's object, whose last record is shown.
  void PopUpDamage(SceneObject* damaged);
  void PopUpDamagePlayer(SceneObject* damaged);

  static void reflect(ClassBuilder<FloatingTextCombat>& c);

 private:
  void popUp(const DamageRecord& info, int style);
};

}  // namespace sf
