#include "platform/reflect.h"

namespace sf {

void registerFrontendComponents(Registry& r) { (void)r; }

}  // namespace sf
