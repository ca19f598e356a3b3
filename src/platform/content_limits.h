#pragma once

#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Parses `text` within the limits. A text that is too large, is not valid
// YAML, nests too deep, holds an alias of a value that encloses it, or
// expands to too many values yields false with a null `doc`; `line` and
// `why` ("expected ..., got ...") then say where and what. An empty text
// parses to a null document.
bool parseWithinLimits(std::string_view text, YAML::Node& doc, int& line, std::string& why);

}  // namespace sf
