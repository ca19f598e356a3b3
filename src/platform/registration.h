#pragma once

namespace sf {
class Registry;

// One explicit list per layer, called at start-up.
void registerPlatformComponents(Registry& r);
void registerPackageComponents(Registry& r);
void registerGameComponents(Registry& r);
// All three, in layer order.
void registerAll(Registry& r);
}  // namespace sf
