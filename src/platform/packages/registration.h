#pragma once

namespace sf {
class Registry;

// The stand-ins for the outside packages.
void registerPackageComponents(Registry& r);
}  // namespace sf
