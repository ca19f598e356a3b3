#include "platform/packages/PlayerController.h"

#include "platform/world.h"

namespace sf {

void PlayerController::jump() {}
void PlayerController::roll() {}
void PlayerController::created() {}
void PlayerController::started() {}
void PlayerController::update() {}
void PlayerController::setLocomotionState(const char* state) {}

void PlayerController::reflect(ClassBuilder<PlayerController>& c) {
  c.field("walkSpeed", &PlayerController::walkSpeed)
      .field("runSpeed", &PlayerController::runSpeed)
      .field("sprintSpeed", &PlayerController::sprintSpeed)
      .field("turnSpeed", &PlayerController::turnSpeed)
      .field("jumpSpeed", &PlayerController::jumpSpeed)
      .field("rollSpeed", &PlayerController::rollSpeed)
      .field("rollDuration", &PlayerController::rollDuration)
      .field("jumpStaminaCost", &PlayerController::jumpStaminaCost)
      .field("rollStaminaCost", &PlayerController::rollStaminaCost)
      .field("sprintStaminaPerSecond", &PlayerController::sprintStaminaPerSecond)
      .field("capsuleRadius", &PlayerController::capsuleRadius)
      .field("capsuleHeight", &PlayerController::capsuleHeight)
      .field("stepHeight", &PlayerController::stepHeight)
      .field("gravity", &PlayerController::gravity)
      .field("groundMask", &PlayerController::groundMask)
      .field("cameraTransform", &PlayerController::cameraTransform)
      .field("lockMovement", &PlayerController::lockMovement)
      .field("isGrounded", &PlayerController::isGrounded)
      .field("isRolling", &PlayerController::isRolling)
      .field("speed", &PlayerController::speed)
      .op("jump", &PlayerController::jump)
      .op("roll", &PlayerController::roll);
}

}  // namespace sf
