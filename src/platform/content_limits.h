#pragma once

#include <cstddef>
#include <cstdint>

namespace sf {

// Bounds on one content file, so that a broken or hostile file is refused
// with a "file:line: expected ..., got ..." line instead of crashing the
// game, stalling it or exhausting memory. The largest shipped file is under
// 64 KiB; these leave ample room.
struct ContentLimits {
  static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;  // 4 MiB
  static constexpr int kMaxDepth = 64;                       // nested maps and lists
  static constexpr std::size_t kMaxValues = 1'000'000;       // values, each alias expanded
  static constexpr std::size_t kMaxObjects = 50'000;  // objects one file builds, template copies included
};

}  // namespace sf
