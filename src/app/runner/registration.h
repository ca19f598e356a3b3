#pragma once

namespace sf {
class Registry;

// The composition root: every layer's list, engine first.
void registerAll(Registry& r);
}  // namespace sf
