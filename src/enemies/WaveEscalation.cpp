/*
 * Adds up kills and, each time the running total reaches the current wave's threshold, raises the
 * wave and rewrites the listed enemies' combat values in place. The new values are written onto
 * the live components, so they compound from wave to wave.
 */
#include "enemies/WaveEscalation.h"

#include <algorithm>
#include <string>

#include "platform/packages/AICharacter.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sf {

void WaveEscalation::reflect(ClassBuilder<WaveEscalation>& c) {
  c.field("enemies", &WaveEscalation::enemies)
      .field("killsPerWave", &WaveEscalation::killsPerWave)
      .field("cooldownFactor", &WaveEscalation::cooldownFactor)
      .field("windUpFactor", &WaveEscalation::windUpFactor)
      .field("minWindUp", &WaveEscalation::minWindUp)
      .field("speedStep", &WaveEscalation::speedStep)
      .field("damageStep", &WaveEscalation::damageStep)
      .field("waveText", &WaveEscalation::waveText)
      .field("wave", &WaveEscalation::wave)
      .field("kills", &WaveEscalation::kills)
      .op("enemyDown", &WaveEscalation::enemyDown);
}

void WaveEscalation::started() { show(); }

void WaveEscalation::enemyDown() {
  ++kills;
  // The total is not reset between waves, so the threshold grows with the wave number: at 4 kills
  // per wave, kill 4 starts wave 2 and kill 8 starts wave 3. A killsPerWave of 0 or less turns
  // escalation off.
  if (killsPerWave > 0 && kills >= wave * killsPerWave) nextWave();
}

void WaveEscalation::nextWave() {
  ++wave;
  for (const Ref<AICharacter>& r : enemies) {
    AICharacter* ai = r.get();
    if (!ai) continue;
    ai->attackCooldown *= cooldownFactor;
    // With the default values, a wind-up of 1.0 becomes 0.92, then about 0.85.
    ai->windUpTime = std::max(minWindUp, ai->windUpTime * windUpFactor);
    ai->chaseSpeed += speedStep;
    // Its own blade, as the AI finds it.
    MeleeWeapon* w = ai->weapon ? ai->weapon->getComponentInChildren<MeleeWeapon>(true)
                                : ai->object().getComponentInChildren<MeleeWeapon>(true);
    if (w) w->damage += damageStep;
  }
  show();
}

void WaveEscalation::show() {
  if (Text* t = waveText.get()) t->text = "Wave " + std::to_string(wave);
}

}  // namespace sf
