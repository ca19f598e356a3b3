#include "platform/reflect.h"

namespace sf {

void registerProfileComponents(Registry& r) { (void)r; }

}  // namespace sf
