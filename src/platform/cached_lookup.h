#pragma once

#include <cstdint>
#include <utility>

#include "platform/world.h"

namespace sf {

// A component found once and looked for again only after the world's
// structure changed (a component added or destroyed, an object re-parented),
// for per-frame lookups that do not depend on what is active.
template <class T>
class CachedLookup {
 public:
  template <class Find>
  T* get(const World& world, Find&& find) {
    if (version_ != world.structureVersion()) {
      found_ = std::forward<Find>(find)();
      version_ = world.structureVersion();
    }
    return found_;
  }

 private:
  T* found_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
};

}  // namespace sf
