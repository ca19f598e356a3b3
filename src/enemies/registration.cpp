#include "platform/reflect.h"

namespace sf {

void registerEnemiesComponents(Registry& r) { (void)r; }

}  // namespace sf
