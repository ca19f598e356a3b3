#include "platform/reflect.h"

namespace sf {

void registerLevelComponents(Registry& r) { (void)r; }

}  // namespace sf
