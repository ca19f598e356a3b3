#pragma once

namespace sf::bench {
// Heap allocations made by the process so far (global operator new is
// replaced in every benchmark program to count them).
long allocationCount();
// Bytes held by operator new now, and the most held since the last
// resetPeakBytes().
long liveBytes();
long peakBytes();
void resetPeakBytes();
// Routes Bullet's own allocations through the counter too.
void countBulletAllocations();
}  // namespace sf::bench
