/*
 * Runs the player's snow, fire and shuriken powers, each with its own use count, button, label and
 * running flag. A press goes through `begin`, which spends the use and locks the character;
 * delayed calls then open the area or end the animation, and `finish` puts all of it back. Pickups
 * go through `grant`, which may come at any moment, even during a run. The three powers can
 * overlap and share one character, so the input lock depends on all three running flags. `started`
 * picks that character and its effects, which the later steps use.
 */
#include "powers/powerController.h"

#include <string>

#include "platform/animator.h"
#include "platform/packages/MeleeInput.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

namespace {

// These helpers skip an unset reference, so a scene may leave out a button, a label or an effect.
void setInteractable(const Ref<Button>& button, bool on) {
  if (button) button->interactable = on;
}

void showCount(const Ref<Text>& label, int uses) {
  if (!label) return;
  // Undoes an earlier `hideCount`, as when a pickup takes a spent power from 0 to 1.
  label->setEnabled(true);
  label->text = std::to_string(uses);
}

void hideCount(const Ref<Text>& label) {
  if (label) label->setEnabled(false);
}

// No uses left: the button goes dead and the count hides.
void setUpButton(int uses, const Ref<Button>& button, const Ref<Text>& label) {
  if (uses <= 0) {
    setInteractable(button, false);
    hideCount(label);
  } else {
    // The button is left as the scene has it; only an empty power is forced off.
    showCount(label, uses);
  }
}

// Switches the effect's sphere alone, so the effect can be shown for a while before its area
// works.
void setArea(const Ref<SceneObject>& effect, bool on) {
  if (!effect) return;
  if (SphereCollider* area = effect->getComponent<SphereCollider>()) area->setEnabled(on);
}

}  // namespace

void powerController::playerClass::reflect(ClassBuilder<playerClass>& c) {
  c.field("player", &playerClass::player)
      .field("snowPower", &playerClass::snowPower)
      .field("firePower", &playerClass::firePower)
      .field("shurikenPower", &playerClass::shurikenPower);
}

void powerController::reflect(ClassBuilder<powerController>& c) {
  c.field("players", &powerController::players)
      .field("snowPowerUsageValue", &powerController::snowPowerUsageValue)
      .field("firePowerUsageValue", &powerController::firePowerUsageValue)
      .field("shurikentPowerUsageValue", &powerController::shurikentPowerUsageValue)
      .field("snowPowerButton", &powerController::snowPowerButton)
      .field("firePowerButton", &powerController::firePowerButton)
      .field("shurikenPowerButton", &powerController::shurikenPowerButton)
      .field("snowPowerText", &powerController::snowPowerText)
      .field("firePowerText", &powerController::firePowerText)
      .field("shurikenPowerText", &powerController::shurikenPowerText)
      .field("playerSelected", &powerController::playerSelected)
      .field("snowPower", &powerController::snowPower)
      .field("firePower", &powerController::firePower)
      .field("shurikenPower", &powerController::shurikenPower)
      .op("activateSnowPower", &powerController::activateSnowPower)
      .op("activateFirePower", &powerController::activateFirePower)
      .op("activateShurikenPower", &powerController::activateShurikenPower)
      .op("incrementSnowPower", &powerController::incrementSnowPower)
      .op("incrementFirePower", &powerController::incrementFirePower)
      .op("incrementShurikenPower", &powerController::incrementShurikenPower)
      .op("snowDetector", &powerController::snowDetector)
      .op("disableSnowPower", &powerController::disableSnowPower)
      .op("fireDetector", &powerController::fireDetector)
      .op("animationDeactivator", &powerController::animationDeactivator)
      .op("disableFirePower", &powerController::disableFirePower)
      .op("deactivateShurikenAnimation", &powerController::deactivateShurikenAnimation)
      .op("deactivateShurikenPower", &powerController::deactivateShurikenPower);
}

void powerController::started() {
  // As the in-level controller picks the character: the second for anything but 0.
  const std::size_t k = world().prefs().getInt(keys::PlayerSelected) != 0 ? 1 : 0;
  // A stored 0 takes entry 0, and 1 or 3 both take entry 1. With a list too short for that, the
  // references set in the scene are kept.
  if (k < players.size()) {
    const playerClass& chosen = players[k];
    playerSelected = chosen.player;
    snowPower = chosen.snowPower;
    firePower = chosen.firePower;
    shurikenPower = chosen.shurikenPower;
  } else {
    warn("no players entry " + std::to_string(k) + "; the scene's own objects stay in use");
  }
  // Runs even after the warning above, since the counts and buttons do not depend on the chosen
  // character.
  setUpButton(snowPowerUsageValue, snowPowerButton, snowPowerText);
  setUpButton(firePowerUsageValue, firePowerButton, firePowerText);
  setUpButton(shurikentPowerUsageValue, shurikenPowerButton, shurikenPowerText);
}

// ---- using a power -----------------------------------------------------------

bool powerController::begin(const Ref<SceneObject>& effect, int& uses, bool& running,
                            const Ref<Button>& button, std::string_view animatorBool) {
  // A running sequence must not overlap itself.
  if (uses <= 0 || running) return false;
  running = true;
  // The area opens later in the sequence, whatever a revive switched back on.
  setArea(effect, false);
  setActive(effect, true);
  // Spent on the press, through a reference to the power's own counter, so a pickup during the run
  // adds to what is left.
  --uses;
  lockInput(true);
  setAnimatorBool(animatorBool, true);
  // Stays off until `finish`, which decides from the uses left whether it comes back.
  setInteractable(button, false);
  return true;
}

// Counted from the press: the area opens and the animator bool clears at 2 s, and the power ends
// at 4 s.
void powerController::activateSnowPower() {
  if (!begin(snowPower, snowPowerUsageValue, snowRunning_, snowPowerButton, "snowPower")) return;
  invoke(&powerController::snowDetector, 2.0f);
}

void powerController::snowDetector() {
  setArea(snowPower, true);
  setAnimatorBool("snowPower", false);
  invoke(&powerController::disableSnowPower, 2.0f);
}

void powerController::disableSnowPower() {
  finish(snowPower, snowPowerUsageValue, snowRunning_, snowPowerButton, snowPowerText);
}

void powerController::activateFirePower() {
  if (!begin(firePower, firePowerUsageValue, fireRunning_, firePowerButton, "firePower")) return;
  // Both calls count from the press: the animation bool clears at 1.4 s, the area opens at 2 s,
  // and `fireDetector` then ends the power at 4 s.
  invoke(&powerController::animationDeactivator, 1.4f);
  invoke(&powerController::fireDetector, 2.0f);
}

void powerController::animationDeactivator() { setAnimatorBool("firePower", false); }

void powerController::fireDetector() {
  setArea(firePower, true);
  invoke(&powerController::disableFirePower, 2.0f);
}

void powerController::disableFirePower() {
  finish(firePower, firePowerUsageValue, fireRunning_, firePowerButton, firePowerText);
}

void powerController::activateShurikenPower() {
  // The throw animation starts with the press; the 3 s step ends it.
  if (!begin(shurikenPower, shurikentPowerUsageValue, shurikenRunning_, shurikenPowerButton,
             "shurikenPower")) {
    return;
  }
  // Unlike snow and fire, the label shows the new count at the press instead of waiting for the
  // end.
  if (shurikentPowerUsageValue <= 0) {
    hideCount(shurikenPowerText);
  } else {
    showCount(shurikenPowerText, shurikentPowerUsageValue);
  }
  invoke(&powerController::deactivateShurikenAnimation, 3.0f);
  // No step opens a sphere for this power, so `begin` switching it off holds for the whole run.
  invoke(&powerController::deactivateShurikenPower, 5.0f);
}

void powerController::deactivateShurikenAnimation() { setAnimatorBool("shurikenPower", false); }

void powerController::deactivateShurikenPower() {
  finish(shurikenPower, shurikentPowerUsageValue, shurikenRunning_, shurikenPowerButton, shurikenPowerText);
}

void powerController::finish(const Ref<SceneObject>& effect, int uses, bool& running,
                             const Ref<Button>& button, const Ref<Text>& label) {
  // Cleared before the unlock below, or this power's own flag would keep the input locked.
  running = false;
  setArea(effect, false);
  setActive(effect, false);
  // With snow pressed at 0 s and fire at 1 s, snow's end at 4 s leaves the lock on and fire's end
  // at 5 s releases it.
  lockInput(false);
  // The count is read at the end of the run: a last use spent and one picked up meanwhile gives 1,
  // so the button comes back.
  if (uses <= 0) {
    setInteractable(button, false);
    hideCount(label);
  } else {
    showCount(label, uses);
    setInteractable(button, true);
  }
}

// ---- pickups -----------------------------------------------------------------

void powerController::grant(int& uses, bool running, const Ref<Button>& button, const Ref<Text>& label) {
  // A count set below zero needs several pickups: from -1 the first gives 0, and the button stays
  // off.
  ++uses;
  // While the power runs its end step brings the button back.
  if (uses > 0 && !running && button && !button->interactable) button->interactable = true;
  // The button's state decides whether the label is refreshed; without a button, the running flag
  // does. A pickup during a run therefore shows up in the label only when `finish` writes it.
  if (button ? button->interactable : !running) showCount(label, uses);
}

void powerController::incrementSnowPower() {
  grant(snowPowerUsageValue, snowRunning_, snowPowerButton, snowPowerText);
}

void powerController::incrementFirePower() {
  grant(firePowerUsageValue, fireRunning_, firePowerButton, firePowerText);
}

void powerController::incrementShurikenPower() {
  grant(shurikentPowerUsageValue, shurikenRunning_, shurikenPowerButton, shurikenPowerText);
}

// ---- the character -----------------------------------------------------------

void powerController::lockInput(bool locked) {
  // Shared by the three powers: free only once none is running.
  if (!locked && (snowRunning_ || fireRunning_ || shurikenRunning_)) return;
  // With no character chosen or set, the powers still run their effects and counts; only the lock
  // and the animation are skipped.
  if (!playerSelected) return;
  if (MeleeInput* input = playerSelected->getComponent<MeleeInput>()) input->lockInput = locked;
}

void powerController::setAnimatorBool(std::string_view name, bool value) {
  if (!playerSelected) return;
  if (Animator* anim = playerSelected->getComponent<Animator>()) anim->setBool(name, value);
}

}  // namespace sf
