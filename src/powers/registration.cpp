#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerPowersComponents(Registry& r) { (void)r; }

}  // namespace sf
