#include "platform/reflect.h"

namespace sf {

// Objective scripts and target sensors.
void registerObjectiveComponents(Registry& r) { (void)r; }

}  // namespace sf
