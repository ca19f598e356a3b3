/*
 * Turns what happens in a level into a message on the panel and a verdict for the game controller.
 * Most event methods check their mission flag, put up text through announce() and start
 * callFunction(), which waits and then calls LevelClear() or gameOver(). Kills and seconds are
 * counted down in the public fields themselves, so the configured limits are used up as the level
 * runs. started() sets the clock going and arranges the later search for the ranged weapon.
 */
#include "level/levelController.h"

#include "level/shooterGameController.h"
#include "platform/number_text.h"
#include "platform/packages/Character.h"
#include "platform/packages/RangedWeapon.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

// Ops are found by these strings, as Animator does for the events of a state, so a renamed string
// cuts off callers that still use the old one.
void levelController::reflect(ClassBuilder<levelController>& c) {
  using L = levelController;
  c.field("Persistent", &L::Persistent)
      .field("isTimeLimited", &L::isTimeLimited)
      .field("timeLimit", &L::timeLimit)
      .field("isKillsLimited", &L::isKillsLimited)
      .field("enemiesToKill", &L::enemiesToKill)
      .field("isWrongKillprohibited", &L::isWrongKillprohibited)
      .field("isBossMission", &L::isBossMission)
      .field("bossHealth", &L::bossHealth)
      .field("isDestinationSurvivalMission", &L::isDestinationSurvivalMission)
      .field("isStealthMission", &L::isStealthMission)
      .field("messagePanel", &L::messagePanel)
      .field("levelTimePanel", &L::levelTimePanel)
      .field("levelTimerText", &L::levelTimerText)
      .field("isChangeWeaponPanelToShow", &L::isChangeWeaponPanelToShow)
      .field("changeWeaponPanel", &L::changeWeaponPanel)
      .field("isPractiseMode", &L::isPractiseMode)
      .field("isSurvivalMode", &L::isSurvivalMode)
      .field("totalKillsText", &L::totalKillsText)
      .field("highScoreText", &L::highScoreText)
      .field("gameManager", &L::gameManager)
      .field("timeControlObject", &L::timeControlObject)
      .field("shooterWeapon", &L::shooterWeapon)
      .op("timeLimitedMission", &L::timeLimitedMission)
      .op("calculateTime", &L::calculateTime)
      .op("enemyIsKilled", &L::enemyIsKilled)
      .op("wrongKillPenalty", &L::wrongKillPenalty)
      .op("playerEnteredInEnemyCheckRadius", &L::playerEnteredInEnemyCheckRadius)
      .op("playerReachedDistination", &L::playerReachedDistination)
      .op("regeneratePlayer", &L::regeneratePlayer)
      .op("showMessage", &L::showMessage)
      .op("messagepanel", &L::messagepanel)
      .op("ammoEmptyClipListner", &L::ammoEmptyClipListner)
      .op("showChangeWeaponMessage", &L::showChangeWeaponMessage)
      .op("controlTimeFunction", &L::controlTimeFunction)
      .op("Touch", &L::Touch);
}

void levelController::started() {
  if (isTimeLimited) timeLimitedMission();
  // A weapon that appears during the first three seconds is still found by this late search.
  invoke(&levelController::ammoEmptyClipListner, 3.0f);
}

void levelController::timeLimitedMission() {
  if (levelTimePanel) levelTimePanel->setActive(true);
  // The first second comes off at once: a limit of 60 shows 59 at the start, reaches 0 after 59
  // seconds, and the verdict follows 2 seconds later.
  calculateTime();
  // The first tick may already have ended the mission.
  if (timeLimit > 0.0f) invokeRepeating(&levelController::calculateTime, 1.0f, 1.0f);
}

void levelController::calculateTime() {
  timeLimit -= 1.0f;
  if (levelTimerText) levelTimerText->text = shortestDecimal(timeLimit);
  // A fractional limit can step past zero, 1.5 to 0.5 to -0.5, so the test is not for equality.
  if (timeLimit <= 0.0f) {
    // Without this each further second would announce the failure again and start another verdict.
    cancelInvoke(&levelController::calculateTime);
    announce("System Rebooted Mission Failed");
    startRoutine(callFunction(2, 2.0f));
  }
}

// The count drops in every mission, but it decides the level only when isKillsLimited is set.
void levelController::enemyIsKilled() {
  enemiesToKill -= 1.0f;
  // A kill beyond the target starts another wait; its LevelClear() then finds the state already
  // changed and returns, so the reward is paid once.
  if (enemiesToKill <= 0.0f && isKillsLimited) {
    startRoutine(callFunction(1, 10.0f));
    // Due 2 seconds before the 10-second verdict.
    invoke(&levelController::messagepanel, 8.0f);
  }
}

void levelController::wrongKillPenalty() {
  if (!isWrongKillprohibited) return;
  announce("Killing The Wrong Person Was Not The Plan");
  startRoutine(callFunction(2, 8.0f));
}

void levelController::playerEnteredInEnemyCheckRadius() {
  if (!isStealthMission) return;
  announce("Been Spotted, Was Never An Option");
  startRoutine(callFunction(2, 2.0f));
}

void levelController::playerReachedDistination() {
  if (!isDestinationSurvivalMission) return;
  announce("Mission Complete");
  startRoutine(callFunction(1, 2.0f));
}

// The game controller calls this on a death in practise mode, in place of a verdict.
void levelController::regeneratePlayer() { startRoutine(restoreHealth()); }

Routine levelController::restoreHealth() {
  co_await Wait{5.0};
  // Whoever carries the tag when the wait is over.
  SceneObject* p = world().findWithTag("Player");
  if (!p) co_return;
  // Health is set to a fixed 100, whatever it was before.
  if (Character* c = p->getComponent<Character>()) c->currentHealth = 100.0f;
}

// Changes the text only; a caller that needs the panel visible must activate it, as announce()
// does.
void levelController::showMessage(std::string msg) {
  if (!messagePanel || messagePanel->children().empty()) return;
  if (Text* label = messagePanel->children().front()->getComponent<Text>()) label->text = std::move(msg);
}

void levelController::messagepanel() { announce("Mission Completed"); }

void levelController::ammoEmptyClipListner() {
  // Replaces any weapon assigned to the field, with null when the scene has none.
  shooterWeapon = world().findObjectOfType<RangedWeapon>();
  if (shooterWeapon) {
    shooterWeapon->onEmptyClip.addListener(*this, [this](SceneObject*) { showChangeWeaponMessage(); });
  }
}

void levelController::showChangeWeaponMessage() {
  if (isChangeWeaponPanelToShow && changeWeaponPanel) changeWeaponPanel->setActive(true);
}

void levelController::controlTimeFunction() {
  if (timeControlObject) timeControlObject->setActive(true);
}

// The controller is looked up after the wait, so the verdict goes to the one present at that
// moment.
Routine levelController::callFunction(int val, float time) {
  co_await Wait{time};
  shooterGameController* gm = gameManager.get();
  if (!gm) {
    gm = world().findObjectOfType<shooterGameController>();
    if (!gm) {
      world().log().warning("levelController: no shooterGameController for the verdict");
      co_return;
    }
    world().log().warning(
        "levelController: gameManager is empty; the verdict goes to the scene's controller");
  }
  // Any value other than 1 counts as a loss.
  if (val == 1) {
    gm->LevelClear();
  } else {
    gm->gameOver();
  }
}

void levelController::announce(const std::string& msg) {
  if (messagePanel) messagePanel->setActive(true);
  showMessage(msg);
}

}  // namespace sf
