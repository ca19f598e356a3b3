/*
 * Replaces global operator new and delete with malloc and free that keep atomic tallies of
 * allocations made, bytes held and their peak. Both sides size a block by malloc_usable_size, so a
 * block takes off what it added. The queries read these tallies, which all threads share.
 */
#include "alloc_counter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<long> gLive{0};
std::atomic<long> gPeak{0};

void* counted(std::size_t n) noexcept {
  // operator new must not return null for zero bytes, which malloc(0) may.
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const long live = gLive.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                    static_cast<long>(malloc_usable_size(p));
  long peak = gPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once another thread has stored as much or
  // more.
  while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  gLive.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

long sf::bench::allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
long sf::bench::liveBytes() { return gLive.load(std::memory_order_relaxed); }
long sf::bench::peakBytes() { return gPeak.load(std::memory_order_relaxed); }
void sf::bench::resetPeakBytes() {
  gPeak.store(gLive.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
void sf::bench::countBulletAllocations() {
  // Call before Bullet allocates: a block taken earlier would be subtracted from gLive on release
  // without ever having been added.
  btAlignedAllocSetCustom([](std::size_t n) { return counted(n); }, [](void* p) { release(p); });
}

void* operator new(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
