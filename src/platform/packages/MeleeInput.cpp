#include "platform/packages/MeleeInput.h"

#include "platform/world.h"

namespace sf {

void MeleeInput::openHitWindow() {}
void MeleeInput::closeHitWindow() {}
void MeleeInput::attackEnd() {}
void MeleeInput::attack() {}
void MeleeInput::started() {}
void MeleeInput::update() {}
void MeleeInput::disabled() {}

void MeleeInput::reflect(ClassBuilder<MeleeInput>& c) {
  c.field("lockInput", &MeleeInput::lockInput)
      .field("attackStates", &MeleeInput::attackStates)
      .field("comboWindow", &MeleeInput::comboWindow)
      .field("attackStaminaCost", &MeleeInput::attackStaminaCost)
      .field("blockState", &MeleeInput::blockState)
      .field("weapon", &MeleeInput::weapon)
      .field("isAttacking", &MeleeInput::isAttacking)
      .field("isBlocking", &MeleeInput::isBlocking)
      .field("comboIndex", &MeleeInput::comboIndex)
      .field("attacksStarted", &MeleeInput::attacksStarted)
      .op("openHitWindow", &MeleeInput::openHitWindow)
      .op("closeHitWindow", &MeleeInput::closeHitWindow)
      .op("attackEnd", &MeleeInput::attackEnd)
      .op("attack", &MeleeInput::attack);
}

}  // namespace sf
