#include "platform/packages/AICharacter.h"

#include "platform/packages/TargetProvider.h"
#include "platform/world.h"

namespace sf {

void AICharacter::recoil(int n) {}
void AICharacter::attackedBy(SceneObject* attacker) {}
void AICharacter::openHitWindow() {}
void AICharacter::closeHitWindow() {}
void AICharacter::attackEnd() {}
TargetProvider* AICharacter::targetProvider() const { return provider_; }
void AICharacter::enabled() {}
void AICharacter::disabled() {}
void AICharacter::update() {}
void AICharacter::initProvider() {}
void AICharacter::moveTowards(Vec3 goal, float speed, float dt) {}
void AICharacter::playLocomotion(const char* state) {}

void AICharacter::reflect(ClassBuilder<AICharacter>& c) {
  c.field("waypointArea", &AICharacter::waypointArea)
      .field("sensor", &AICharacter::sensor)
      .field("tagsToDetect", &AICharacter::tagsToDetect)
      .field("detectionRange", &AICharacter::detectionRange)
      .field("attackRange", &AICharacter::attackRange)
      .field("walkSpeed", &AICharacter::walkSpeed)
      .field("chaseSpeed", &AICharacter::chaseSpeed)
      .field("turnSpeed", &AICharacter::turnSpeed)
      .field("attackCooldown", &AICharacter::attackCooldown)
      .field("recoilDuration", &AICharacter::recoilDuration)
      .field("waypointTolerance", &AICharacter::waypointTolerance)
      .field("attackStates", &AICharacter::attackStates)
      .field("weapon", &AICharacter::weapon)
      .field("capsuleRadius", &AICharacter::capsuleRadius)
      .field("capsuleHeight", &AICharacter::capsuleHeight)
      .field("groundMask", &AICharacter::groundMask)
      .field("state", &AICharacter::state)
      .field("target", &AICharacter::target)
      .field("waypointIndex", &AICharacter::waypointIndex)
      .field("attacksStarted", &AICharacter::attacksStarted)
      .op("recoil", &AICharacter::recoil)
      .op("attackedBy", &AICharacter::attackedBy)
      .op("openHitWindow", &AICharacter::openHitWindow)
      .op("closeHitWindow", &AICharacter::closeHitWindow)
      .op("attackEnd", &AICharacter::attackEnd);
}

}  // namespace sf
