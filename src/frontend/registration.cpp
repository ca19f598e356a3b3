/*
 * Adds the frontend folder's four component types to the registry in one call, so the registry
 * knows them.
 */
#include "frontend/BackToMenu.h"
#include "frontend/LevelButtonLock.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MenuPanel.h"
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerFrontendComponents(Registry& r) {
  r.add<MainMenuScript>();
  r.add<LevelButtonLock>();
  r.add<MenuPanel>();
  r.add<BackToMenu>();
}

}  // namespace sf
