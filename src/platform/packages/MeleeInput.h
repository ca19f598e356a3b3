#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;
class LocalClock;

// The player's melee: the attack action plays the combo states in turn (a
// press during the second half of an attack queues the next), whose animation
// events call openHitWindow / closeHitWindow on this object; the block action
// holds the block state. While lockInput is set, attacks and blocks are ignored.
class MeleeInput final : public Component {
 public:
  bool lockInput = false;
  std::vector<std::string> attackStates{"Attack1", "Attack2", "Attack3"};
  float comboWindow = 0.6f;  // seconds after an attack ends in which the next chains
  float attackStaminaCost = 10.0f;
  std::string blockState = "Block";
  float autoAimRange = 3.0f;  // an attack turns toward the nearest target within this; 0: off
  Ref<SceneObject> weapon;    // the object with the MeleeWeapon; empty: first in children
  // Tags the auto-aim turns toward; empty: the weapon's target tags. Levels
  // whose damage comes from their own hit boxes mute the weapon's tags.
  std::vector<std::string> aimTags;

  bool isAttacking = false;  // read only
  bool isBlocking = false;   // read only
  int comboIndex = 0;        // read only: index of the current or last attack
  int attacksStarted = 0;    // read only
  int attacksRefused = 0;    // read only: attacks that found too little stamina

  // Animation events.
  void openHitWindow();
  void closeHitWindow();
  void attackEnd();
  // Starts the next attack as if the attack action was pressed.
  void attack();

  void started() override;
  void update() override;
  void disabled() override;
  static void reflect(ClassBuilder<MeleeInput>& c);

 private:
  CachedLookup<LocalClock> clock_;
  CachedLookup<Animator> animator_;
  Animator* animator();
  // The states' ids in the animator's controller, so a frame compares
  // numbers, not names; read again when the controller or the list changes.
  void resolveStates(Animator& a);
  void faceNearestTarget();
  std::vector<int> attackStateIds_;
  int blockStateId_ = -1;
  std::uint32_t statesFor_ = ~0u;
  std::vector<Collider*> nearby_;
  bool queued_ = false;
  float sinceAttackEnd_ = 100.0f;
  float attackTime_ = 0.0f;
};

}  // namespace sf
