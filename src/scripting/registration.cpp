#include "platform/reflect.h"

namespace sf {

void registerScriptingComponents(Registry& r) { (void)r; }

}  // namespace sf
