#pragma once

#include "platform/world.h"

namespace sf {

// The training level's kill goal; reaching it runs `objectiveComplete`.
class trainingLevel : public Component {
 public:
  int numberOfEnemiesToKill = 0;
  int count = 0;
  float delayTime = 0.0f;
  SceneEvent objectiveComplete;

  void enemyIsKilled();
  void callEvent();
  void activateStoryMode();

  static void reflect(ClassBuilder<trainingLevel>& c);
};

}  // namespace sf
