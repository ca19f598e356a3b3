/*
 * Spends and refills two counted powers and heals the player. Both use operations go through one
 * shared helper, which takes a use off the count, restarts the power's object, locks its button
 * and rewrites the label. The increase operations touch only the count and its label, and the heal
 * depends on a character lookup kept in _player.
 */
#include "powers/survivalLevel.h"

#include <string>

#include "enemies/PlayerLookup.h"
#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {
void showCount(const Ref<Text>& label, int count) {
  if (label) label->text = std::to_string(count);
}
}  // namespace

void survivalLevel::reflect(ClassBuilder<survivalLevel>& c) {
  c.field("timePowerText", &survivalLevel::timePowerText)
      .field("dragonPowerText", &survivalLevel::dragonPowerText)
      .field("playerTimePower", &survivalLevel::playerTimePower)
      .field("playerDragonPower", &survivalLevel::playerDragonPower)
      .field("playerTimePowerCount", &survivalLevel::playerTimePowerCount)
      .field("playerDragonPowerCount", &survivalLevel::playerDragonPowerCount)
      .field("timeButton", &survivalLevel::timeButton)
      .field("dragonButton", &survivalLevel::dragonButton)
      .field("_player", &survivalLevel::_player)
      .op("useTimePower", &survivalLevel::useTimePower)
      .op("useDragonPower", &survivalLevel::useDragonPower)
      .op("increaseTimePower", &survivalLevel::increaseTimePower)
      .op("increaseDragonPower", &survivalLevel::increaseDragonPower)
      .op("increaseHealth", &survivalLevel::increaseHealth);
}

void survivalLevel::use(int& count, const Ref<SceneObject>& power, const Ref<SceneObject>& button,
                        const Ref<Text>& label) {
  // With no use left nothing changes; a count of 1 still runs the power and leaves the label at 0.
  if (count <= 0) return;
  --count;
  if (power) {
    // Still up from the last use: start it over, so this use is not lost.
    if (power->activeSelf()) power->setActive(false);
    power->setActive(true);
  }
  if (button) {
    if (Animator* anim = button->getComponent<Animator>()) anim->setEnabled(true);
    // Locked whatever count remains: going from 2 uses to 1 still stops the button taking presses.
    if (Button* b = button->getComponent<Button>()) b->interactable = false;
    // front() on an empty list is undefined, hence the check first.
    if (!button->children().empty()) button->children().front()->setActive(true);
  }
  showCount(label, count);
}

void survivalLevel::useTimePower() { use(playerTimePowerCount, playerTimePower, timeButton, timePowerText); }

void survivalLevel::useDragonPower() {
  use(playerDragonPowerCount, playerDragonPower, dragonButton, dragonPowerText);
}

// Incremented before it is passed on, so the label shows the new count: 0 becomes 1 and reads "1".
void survivalLevel::increaseTimePower() { showCount(timePowerText, ++playerTimePowerCount); }

void survivalLevel::increaseDragonPower() { showCount(dragonPowerText, ++playerDragonPowerCount); }

Character* survivalLevel::player() {
  // A failed lookup leaves _player empty, so the next call searches again.
  if (!_player) _player = findPlayerCharacter(world());
  return _player.get();
}

void survivalLevel::increaseHealth() {
  Character* p = player();
  if (!p) {
    warn("no player character to heal");
    return;
  }
  p->currentHealth = p->maxHealth;
}

}  // namespace sf
