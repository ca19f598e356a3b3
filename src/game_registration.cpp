#include "platform/registration.h"

namespace sf {

// Each game folder lists its own components in its registration.cpp.
void registerProfileComponents(Registry& r);
void registerLevelComponents(Registry& r);
void registerFrontendComponents(Registry& r);
void registerCombatComponents(Registry& r);
void registerEnemiesComponents(Registry& r);
void registerObjectiveComponents(Registry& r);
void registerPowersComponents(Registry& r);
void registerCameraComponents(Registry& r);
void registerScriptingComponents(Registry& r);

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

// Lives with the top layer so that linking it pulls in every layer below.
void registerAll(Registry& r) {
  registerPlatformComponents(r);
  registerPackageComponents(r);
  registerGameComponents(r);
}

}  // namespace sf
