#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class AICharacter;
class Text;

// Survival's waves grow harder: every killsPerWave kills (the scene binds
// each enemy's death to enemyDown) the next wave begins, and every enemy of
// the list swings sooner after its last swing, winds up quicker (never below
// minWindUp, so a swing stays readable), runs faster and hits harder; the
// enemies who fall come back as they are. The wave shows on waveText.
class WaveEscalation final : public Component {
 public:
  std::vector<Ref<AICharacter>> enemies;
  int killsPerWave = 4;
  float cooldownFactor = 0.88f;  // the attack cooldown, times this each wave
  float windUpFactor = 0.92f;
  float minWindUp = 0.3f;
  float speedStep = 0.2f;  // metres a second more of chase, each wave
  int damageStep = 2;      // more damage per blow, each wave
  Ref<Text> waveText;      // "Wave 2"; empty: not shown
  int wave = 1;            // read only
  int kills = 0;           // read only

  void started() override;
  void enemyDown();
  static void reflect(ClassBuilder<WaveEscalation>& c);

 private:
  void nextWave();
  void show();
};

}  // namespace sf
