/*
 * Plays a single rebirth sequence from the first accepted entry: a 2 s wind-up, then the effect,
 * with two independent calls running from that moment. Counted from the entry, the health comes
 * back at 5 s and the effect goes at 7 s. `used_` serves as the wind-up helper's busy flag and is
 * not cleared by any step.
 */
#include "powers/pheonixPowerEnemy.h"

#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "powers/EnemyPower.h"

namespace sf {

void pheonixPowerEnemy::reflect(ClassBuilder<pheonixPowerEnemy>& c) {
  c.field("tagToDetect", &pheonixPowerEnemy::tagToDetect)
      .field("parentAnimator", &pheonixPowerEnemy::parentAnimator)
      .field("pheonixPower", &pheonixPowerEnemy::pheonixPower)
      .field("enemy1", &pheonixPowerEnemy::enemy1)
      .field("enemy2", &pheonixPowerEnemy::enemy2)
      .op("activateDragonPower", &pheonixPowerEnemy::activateDragonPower)
      .op("wakeThemUp", &pheonixPowerEnemy::wakeThemUp)
      .op("deactivateDragonPower", &pheonixPowerEnemy::deactivateDragonPower);
}

void pheonixPowerEnemy::started() { caster_ = enemyPower::casterOf(*this); }

void pheonixPowerEnemy::triggerFilter(TriggerFilter& filter) const { filter.tag(tagToDetect); }

void pheonixPowerEnemy::triggerEnter(Collider& other) {
  // Once per life of the component: the volume never comes back on.
  if (enemyPower::startWindUp(*this, other, tagToDetect, caster_, parentAnimator, "Rebirth", used_)) {
    invoke(&pheonixPowerEnemy::activateDragonPower, 2.0f);
  }
}

void pheonixPowerEnemy::activateDragonPower() {
  // Cut down or frozen in the wind-up: the rebirth is lost.
  if (!enemyPower::endWindUp(*this, caster_, parentAnimator, "Rebirth")) return;
  if (pheonixPower) pheonixPower->setActive(true);
  invoke(&pheonixPowerEnemy::wakeThemUp, 3.0f);
  // Scheduled apart from the wake-up, so the effect is hidden even when the caster dies before
  // reviving anybody.
  invoke(&pheonixPowerEnemy::deactivateDragonPower, 5.0f);
}

void pheonixPowerEnemy::wakeThemUp() {
  // Checked a second time because the caster may fall in the 3 s since the effect appeared.
  if (!enemyPower::alive(caster_)) {
    warn("its enemy fell; nobody is revived", Log::Level::Info);
    return;
  }
  // Each enemy is handled alone: one that is gone does not keep the other from its health.
  revive(enemy1, "enemy1");
  revive(enemy2, "enemy2");
}

void pheonixPowerEnemy::revive(const Ref<Character>& enemy, const char* which) {
  Character* e = enemy.get();
  if (!e) {
    warn(std::string(which) + " is gone; skipped", Log::Level::Info);
    return;
  }
  // The maximum goes first because the current health is copied from it: an enemy with a maximum
  // of 250 ends at 100 of 100.
  e->maxHealth = 100.0f;
  e->currentHealth = e->maxHealth;
}

void pheonixPowerEnemy::deactivateDragonPower() {
  if (pheonixPower) pheonixPower->setActive(false);
}

}  // namespace sf
