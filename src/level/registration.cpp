/*
 * Adds the level's four component classes to the registry passed in; a further class needs its own
 * line here.
 */
#include "game_registration.h"
#include "level/EndPanelReason.h"
#include "level/VictoryPause.h"
#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/reflect.h"

namespace sf {

void registerLevelComponents(Registry& r) {
  r.add<shooterGameController>();
  r.add<levelController>();
  r.add<EndPanelReason>();
  r.add<VictoryPause>();
}

}  // namespace sf
