#pragma once

namespace sf {
class Registry;

// The game's components: every folder's list, in folder order.
void registerGameComponents(Registry& r);

// One list per game folder, in its registration.cpp.
void registerProfileComponents(Registry& r);
void registerLevelComponents(Registry& r);
void registerFrontendComponents(Registry& r);
void registerCombatComponents(Registry& r);
void registerEnemiesComponents(Registry& r);
void registerObjectiveComponents(Registry& r);
void registerPowersComponents(Registry& r);
void registerCameraComponents(Registry& r);
void registerScriptingComponents(Registry& r);
}  // namespace sf
