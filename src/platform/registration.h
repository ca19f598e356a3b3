#pragma once

namespace sf {
class Registry;

// The engine's own components. Each layer has its own list; the app
// composes them.
void registerPlatformComponents(Registry& r);
}  // namespace sf
