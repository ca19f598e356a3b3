#pragma once

#include <cctype>
#include <string_view>

namespace sf {

// Whether `hay` contains `lowerNeedle` ignoring case; the needle is given in
// lower case. Names in content are matched this way to pick how to draw them.
inline bool containsNoCase(std::string_view hay, std::string_view lowerNeedle) {
  if (lowerNeedle.size() > hay.size()) return false;
  for (std::size_t i = 0; i + lowerNeedle.size() <= hay.size(); ++i) {
    std::size_t j = 0;
    while (j < lowerNeedle.size() && std::tolower(static_cast<unsigned char>(hay[i + j])) == lowerNeedle[j])
      ++j;
    if (j == lowerNeedle.size()) return true;
  }
  return false;
}

}  // namespace sf
