/*
 * Registers the types of the powers folder with the Registry, one add call per type.
 */
#include "game_registration.h"
#include "platform/reflect.h"
#include "powers/Cooldown.h"
#include "powers/PowerKeys.h"
#include "powers/ShurikenStar.h"
#include "powers/ShurikenThrow.h"
#include "powers/TimeControlSO.h"
#include "powers/TimeControlTween.h"
#include "powers/dragonPowerEnemy.h"
#include "powers/pheonixPowerEnemy.h"
#include "powers/powerActivationCollider.h"
#include "powers/powerColliders.h"
#include "powers/powerController.h"
#include "powers/survivalLevel.h"

namespace sf {

// powerController::playerClass has a reflect of its own but is no Component; it is reached through
// the players field, so it has no line here.
void registerPowersComponents(Registry& r) {
  r.add<powerController>();
  r.add<powerColliders>();
  r.add<ShurikenThrow>();
  r.add<PowerKeys>();
  r.add<ShurikenStar>();
  r.add<survivalLevel>();
  r.add<powerActivationCollider>();
  r.add<TimeControlSO>();
  r.add<TimeControlTween>();
  r.add<Cooldown>();
  r.add<dragonPowerEnemy>();
  r.add<pheonixPowerEnemy>();
}

}  // namespace sf
