#pragma once

#include <charconv>
#include <string>

namespace sf {

// A float in its shortest plain decimal form: 59, 58.5, -0.5.
inline std::string shortestDecimal(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return std::to_string(v);
  std::string s(buf, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

}  // namespace sf
