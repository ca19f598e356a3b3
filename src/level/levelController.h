#pragma once

#include <string>

#include "level/Singleton.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace sf {

class SceneObject;
class Text;
class shooterGameController;
class RangedWeapon;

// The level's mission rules: every report of what happened in the level
// (kills, spotted, destination, timer, the player's death) comes here and
// becomes a message and a delayed verdict for the game controller.
class levelController final : public Singleton<levelController> {
 public:
  bool isTimeLimited = false;
  float timeLimit = 0.0f;
  bool isKillsLimited = false;
  float enemiesToKill = 0.0f;
  bool isWrongKillprohibited = false;
  bool isBossMission = false;
  float bossHealth = 0.0f;
  bool isDestinationSurvivalMission = false;
  bool isStealthMission = false;
  Ref<SceneObject> messagePanel;  // its first child carries the message label
  Ref<SceneObject> levelTimePanel;
  Ref<Text> levelTimerText;
  bool isChangeWeaponPanelToShow = false;
  Ref<SceneObject> changeWeaponPanel;
  bool isPractiseMode = false;
  bool isSurvivalMode = false;
  Ref<Text> totalKillsText;
  Ref<Text> highScoreText;
  Ref<shooterGameController> gameManager;
  Ref<SceneObject> timeControlObject;
  Ref<RangedWeapon> shooterWeapon;  // the scene's ranged weapon, found 3 s after start

  void started() override;

  void timeLimitedMission();
  void calculateTime();
  void enemyIsKilled();
  void wrongKillPenalty();
  void playerEnteredInEnemyCheckRadius();
  void playerReachedDistination();
  void regeneratePlayer();
  void showMessage(std::string msg);
  void messagepanel();
  void ammoEmptyClipListner();
  void showChangeWeaponMessage();
  void controlTimeFunction();
  // Waits `time` seconds of scaled time, then level clear (1) or game over.
  Routine callFunction(int val, float time);

  static void reflect(ClassBuilder<levelController>& c);

 private:
  void announce(const std::string& msg);
  Routine restoreHealth();
};

}  // namespace sf
