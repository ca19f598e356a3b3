/*
 * Hands one registry to the component groups in turn, so a new group needs its own call here.
 */
#include "game_registration.h"

namespace sf {

void registerGameComponents(Registry& r) {
  registerProfileComponents(r);
  registerLevelComponents(r);
  registerFrontendComponents(r);
  registerCombatComponents(r);
  registerEnemiesComponents(r);
  registerObjectiveComponents(r);
  registerPowersComponents(r);
  registerCameraComponents(r);
  registerScriptingComponents(r);
}

}  // namespace sf
