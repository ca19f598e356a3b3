/*
 * Drives the dragon as a chain of delayed calls, each step scheduling the next: wind-up, dragon
 * out, dragon gone, volume armed again. `busy_` is set by the shared wind-up helper and cleared
 * only by the last step, so each path through the chain must reach that step.
 */
#include "powers/dragonPowerEnemy.h"

#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "powers/EnemyPower.h"

namespace sf {

void dragonPowerEnemy::reflect(ClassBuilder<dragonPowerEnemy>& c) {
  c.field("tagToDetect", &dragonPowerEnemy::tagToDetect)
      .field("parentAnimator", &dragonPowerEnemy::parentAnimator)
      .field("dragonPower", &dragonPowerEnemy::dragonPower)
      .op("activateDragonPower", &dragonPowerEnemy::activateDragonPower)
      .op("deactivateDragonPower", &dragonPowerEnemy::deactivateDragonPower)
      .op("startCheckingAgain", &dragonPowerEnemy::startCheckingAgain);
}

void dragonPowerEnemy::started() {
  caster_ = enemyPower::casterOf(*this);
  if (caster_) {
    // A revive in mid-cycle changes nothing here, since the chain's last step finds the caster
    // alive and re-arms by itself. The flag covers only a cycle that ended while the caster was
    // dead.
    caster_->onRevive.addListener(*this, [this](SceneObject*) {
      if (!rearmOnRevive_) return;
      rearmOnRevive_ = false;
      enemyPower::setVolume(*this, true);
    });
  }
}

void dragonPowerEnemy::triggerFilter(TriggerFilter& filter) const { filter.tag(tagToDetect); }

void dragonPowerEnemy::triggerEnter(Collider& other) {
  if (enemyPower::startWindUp(*this, other, tagToDetect, caster_, parentAnimator, "Dragon", busy_)) {
    invoke(&dragonPowerEnemy::activateDragonPower, 3.0f);
  }
}

void dragonPowerEnemy::activateDragonPower() {
  if (!enemyPower::endWindUp(*this, caster_, parentAnimator, "Dragon")) {
    // Cut down or frozen in the wind-up: no dragon, and the rest runs on as if it had flown.
    invoke(&dragonPowerEnemy::startCheckingAgain, 25.0f);
    return;
  }
  if (dragonPower) dragonPower->setActive(true);
  // The caster is not checked again while the dragon is out: its death does not shorten the 5 s.
  invoke(&dragonPowerEnemy::deactivateDragonPower, 5.0f);
}

void dragonPowerEnemy::deactivateDragonPower() {
  if (dragonPower) dragonPower->setActive(false);
  invoke(&dragonPowerEnemy::startCheckingAgain, 20.0f);
}

void dragonPowerEnemy::startCheckingAgain() {
  // Cleared even for a dead caster, so a later revive only has to switch the volume back on.
  busy_ = false;
  if (!enemyPower::alive(caster_)) {
    // A corpse does not re-arm; a revived enemy does.
    rearmOnRevive_ = true;
    return;
  }
  enemyPower::setVolume(*this, true);
}

}  // namespace sf
