#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class levelController;

// On every enemy of a mission level: reports its death to the mission rules
// as a target kill or a wrong kill, brings it back in practise and survival,
// keeps the survival counts and gives a boss the level's boss health.
class enemyController final : public Component {
 public:
  bool amITarget = false;
  bool isHeABoss = false;
  Ref<SceneObject> regenerationPoint;
  bool isObjectToInstantiate = false;
  Ref<SceneObject> objectToInstantiate;  // a template, left where the enemy died
  Ref<levelController> levelControllerManager;

  void started() override;
  void validateKill();
  void regenerateEnemy();
  // A copy left by a respawn joins the run under way: it keeps the count.
  void markRespawnCopy() { respawnCopy_ = true; }

  static void reflect(ClassBuilder<enemyController>& c);

 private:
  void showSurvivalCounts();

  bool respawnCopy_ = false;
  std::vector<enemyController*> copies_;  // scratch of regenerateEnemy
};

}  // namespace sf
