#include "platform/reflect.h"

namespace sf {

void registerCombatComponents(Registry& r) { (void)r; }

}  // namespace sf
