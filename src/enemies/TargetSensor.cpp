/*
 * Applies the rebirth and dragon powers to a target passed to react. The iAmPlayer and iAmEnemy
 * flags decide whose health changes: on the player's side it is the target's, on the enemy's side
 * it is that of _AIController for rebirth and of the player's character for dragon.
 */
#include "enemies/TargetSensor.h"

#include "enemies/PlayerLookup.h"
#include "platform/packages/Character.h"
#include "platform/packages/Companion.h"

namespace sf {

void TargetSensor::started() {
  TargetSensorCore::started();
  // This can be null while no player is active yet; dragon repeats the lookup when it needs one.
  _playerController = findPlayerCharacter(world());
}

void TargetSensor::react(SceneObject& target) {
  // Rebirth runs first, so on the player's side with both powers on and a dragonHealthEffect of
  // 30, a companion target ends at 100 - 30 = 70.
  if (playerRebirthPower) rebirth(target);
  if (playerDragonPower) dragon(target);
}

void TargetSensor::rebirth(SceneObject& target) {
  // With both flags set only the player's branch runs here, whereas dragon handles both.
  if (iAmPlayer) {
    Companion* companion = target.getComponent<Companion>();
    Character* ch = target.getComponent<Character>();
    // Both components are checked before anything changes, so a target lacking either keeps its
    // health.
    if (!companion || !ch) {
      warn("rebirth skipped: " + target.path() + " has no companion character");
      return;
    }
    ch->maxHealth = 100.0f;
    ch->currentHealth = 100.0f;
    companion->follow();
  } else if (iAmEnemy) {
    if (!_AIController) {
      warn("rebirth skipped: no _AIController");
      return;
    }
    _AIController->maxHealth = 100.0f;
    _AIController->currentHealth = 100.0f;
    world().log().info("every thing is working ok");
  }
}

void TargetSensor::dragon(SceneObject& target) {
  if (iAmEnemy) {
    if (!_playerController) _playerController = findPlayerCharacter(world());
    if (!_playerController) {
      warn("dragon skipped: no player character in the scene");
    } else {
      // The health drops at once and the recoil animation follows after the delay.
      invoke(&TargetSensor::playAnimation, 2.0f);
      _playerController->currentHealth -= dragonHealthEffect;
    }
  }
  if (iAmPlayer) {
    Character* ch = target.getComponent<Character>();
    if (!ch) {
      warn("dragon skipped: " + target.path() + " has no character");
      return;
    }
    ch->recoil(1);
    ch->currentHealth -= dragonHealthEffect;
  }
}

void TargetSensor::playAnimation() {
  // Tested again because the character may be gone by the time the delayed call runs.
  if (_playerController) _playerController->playAnimation("recoil_hard");
}

void TargetSensor::reflect(ClassBuilder<TargetSensor>& c) {
  reflectCore(c);
  c.field("playerRebirthPower", &TargetSensor::playerRebirthPower)
      .field("playerDragonPower", &TargetSensor::playerDragonPower)
      .field("dragonHealthEffect", &TargetSensor::dragonHealthEffect)
      .field("iAmEnemy", &TargetSensor::iAmEnemy)
      .field("iAmPlayer", &TargetSensor::iAmPlayer)
      .field("_AIController", &TargetSensor::_AIController)
      .field("_playerController", &TargetSensor::_playerController)
      .op("playAnimation", &TargetSensor::playAnimation);
}

}  // namespace sf
