#include "frontend/LevelButtonLock.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MenuPanel.h"
#include "platform/reflect.h"

namespace sf {

void registerFrontendComponents(Registry& r) {
  r.add<MainMenuScript>("MainMenuScript");
  r.add<LevelButtonLock>("LevelButtonLock");
  r.add<MenuPanel>("MenuPanel");
}

}  // namespace sf
