/*
 * Links one enemy to the mission rules found in the scene. started() looks up the levelController
 * and prepares boss health or the survival counts; validateKill() reports the death and schedules
 * regenerateEnemy(), which revives the enemy on the same object. The survival numbers live in the
 * preferences, so several enemies add to one count. Without a levelController, started() and
 * validateKill() stop early.
 */
#include "enemies/enemyController.h"

#include <string>

#include "level/levelController.h"
#include "platform/packages/Character.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

void enemyController::reflect(ClassBuilder<enemyController>& c) {
  c.field("amITarget", &enemyController::amITarget)
      .field("isHeABoss", &enemyController::isHeABoss)
      .field("regenerationPoint", &enemyController::regenerationPoint)
      .field("isObjectToInstantiate", &enemyController::isObjectToInstantiate)
      .field("objectToInstantiate", &enemyController::objectToInstantiate)
      .field("levelControllerManager", &enemyController::levelControllerManager)
      .op("validateKill", &enemyController::validateKill)
      .op("regenerateEnemy", &enemyController::regenerateEnemy);
}

void enemyController::started() {
  levelControllerManager = world().findObjectOfType<levelController>();
  levelController* rules = levelControllerManager.get();
  if (!object().getComponent<Character>()) {
    warn("no Character; boss health and respawn skip it");
  }
  if (!rules) {
    warn("no levelController in the scene");
    return;
  }
  if (rules->isBossMission && isHeABoss) {
    if (Character* ch = object().getComponent<Character>()) {
      // The maximum is set along with the current health because regenerateEnemy() refills to the
      // maximum.
      ch->maxHealth = rules->bossHealth;
      ch->currentHealth = rules->bossHealth;
    }
  }
  // A respawn copy just shows the counts; the branch below would set the running kill count back
  // to 0 in the middle of a run.
  if (rules->isSurvivalMode && respawnCopy_) {
    showSurvivalCounts();
  } else if (rules->isSurvivalMode) {
    Prefs& prefs = world().prefs();
    {
      auto tx = prefs.transaction();
      // Read before KillsCount is written, because the write creates the key. The best count is
      // set to 0 only when no kill count was stored before, so later runs keep it.
      const bool existed = prefs.hasKey(keys::KillsCount);
      prefs.setInt(keys::KillsCount, 0);
      if (!existed) prefs.setInt(keys::HighKillsCount, 0);
    }
    showSurvivalCounts();
  }
}

void enemyController::validateKill() {
  levelController* rules = levelControllerManager.get();
  if (!rules) return;
  if (amITarget) {
    rules->enemyIsKilled();
  } else {
    rules->wrongKillPenalty();
  }
  if (rules->isPractiseMode || rules->isSurvivalMode) invoke(&enemyController::regenerateEnemy, 3.0f);
  if (rules->isSurvivalMode) {
    Prefs& prefs = world().prefs();
    {
      auto tx = prefs.transaction();
      const int kills = prefs.addInt(keys::KillsCount, 1);
      if (prefs.getInt(keys::HighKillsCount) < kills) prefs.setInt(keys::HighKillsCount, kills);
    }
    showSurvivalCounts();
  }
}

void enemyController::regenerateEnemy() {
  // Taken before the move at the end, so the copy is left where the enemy died, raised by 0.7, and
  // not at regenerationPoint.
  const Vec3 here = transform().position();
  if (isObjectToInstantiate) {
    if (objectToInstantiate) {
      SceneObject& copy = world().instantiate(*objectToInstantiate, here + Vec3{0.0f, 0.7f, 0.0f},
                                              Quat{1.0f, 0.0f, 0.0f, 0.0f});
      copies_.clear();
      copy.getComponentsInChildren(copies_, true);
      for (enemyController* e : copies_) e->markRespawnCopy();
    } else {
      warn("isObjectToInstantiate is set but objectToInstantiate is empty");
    }
  }
  if (Character* ch = object().getComponent<Character>()) ch->currentHealth = ch->maxHealth;
  if (regenerationPoint) transform().setPosition(regenerationPoint->transform().position());
}

void enemyController::showSurvivalCounts() {
  levelController* rules = levelControllerManager.get();
  if (!rules) return;
  const Prefs& prefs = world().prefs();
  if (rules->totalKillsText) rules->totalKillsText->text = std::to_string(prefs.getInt(keys::KillsCount));
  if (rules->highScoreText) rules->highScoreText->text = std::to_string(prefs.getInt(keys::HighKillsCount));
}

}  // namespace sf
