#pragma once

namespace sf::bench {
// Heap allocations made by the process so far (global operator new is
// replaced in every benchmark program to count them).
long allocationCount();
}  // namespace sf::bench
