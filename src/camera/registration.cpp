#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerCameraComponents(Registry& r) { (void)r; }

}  // namespace sf
