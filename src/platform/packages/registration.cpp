#include "platform/registration.h"

namespace sf {

void registerPackageComponents(Registry& r) { (void)r; }

}  // namespace sf
