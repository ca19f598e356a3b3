#include "platform/reflect.h"
#include "profile/SettingsManager.h"

namespace sf {

void registerProfileComponents(Registry& r) { r.add<SettingsManager>("SettingsManager"); }

}  // namespace sf
