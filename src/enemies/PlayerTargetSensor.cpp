/*
 * Applies the snow and fire powers to a target that the core's triggerEnter() has just begun to
 * track. Snow shows the target's second child and pauses its clock; fire shows the first child and
 * sets health to zero. Each checks what it needs before it changes anything, so an unsuitable
 * target is left as it was and logged.
 */
#include "enemies/PlayerTargetSensor.h"

#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"

namespace sf {

void PlayerTargetSensor::react(SceneObject& target) {
  // The flags are independent: with both set, the target is frozen and then burnt.
  if (snowPower) freeze(target);
  if (firePower) burn(target);
}

void PlayerTargetSensor::freeze(SceneObject& target) {
  // The freeze lasts until something resumes the clock, usually the effect
  // child's deactivateEffect; a scene may resume it another way.
  LocalClock* clock = target.getComponent<LocalClock>();
  if (target.children().size() < 2 || !clock) {
    warn("snow skipped: " + target.path() + " needs a LocalClock and a second child");
    return;
  }
  target.children()[1]->setActive(true);
  clock->paused = true;
}

void PlayerTargetSensor::burn(SceneObject& target) {
  Character* ch = target.getComponent<Character>();
  if (target.children().empty() || !ch) {
    warn("fire skipped: " + target.path() + " needs a first child and a character");
    return;
  }
  target.children()[0]->setActive(true);
  ch->currentHealth = 0.0f;
}

void PlayerTargetSensor::reflect(ClassBuilder<PlayerTargetSensor>& c) {
  reflectCore(c);
  c.field("snowPower", &PlayerTargetSensor::snowPower).field("firePower", &PlayerTargetSensor::firePower);
}

}  // namespace sf
