/*
 * Adds the in-level settings panel's component type to the registry.
 */
#include "game_registration.h"
#include "platform/reflect.h"
#include "profile/SettingsManager.h"

namespace sf {

void registerProfileComponents(Registry& r) { r.add<SettingsManager>(); }

}  // namespace sf
