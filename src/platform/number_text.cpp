#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace sf {

// libc++ before 14 (the browser build's) has std::from_chars and std::to_chars
// for integers only; there the C library does the work. Its locale is always
// "C" under emscripten, so the point stays a point.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define SF_FLOAT_CHARCONV 1
#else
#define SF_FLOAT_CHARCONV 0
#endif

namespace {

template <class T>
bool parse(std::string_view t, T& out) {
  if (t.empty()) return false;
#if SF_FLOAT_CHARCONV
  T v{};
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return false;
#else
  // strtod also takes spaces, '+' and hex, which from_chars refuses.
  if (t.front() != '-' && t.front() != '.' && (t.front() < '0' || t.front() > '9')) return false;
  if (t.find_first_of("xX") != std::string_view::npos) return false;
  const std::string s(t);
  char* end = nullptr;
  T v;
  if constexpr (sizeof(T) == sizeof(float)) {
    v = std::strtof(s.c_str(), &end);
  } else {
    v = std::strtod(s.c_str(), &end);
  }
  if (end != s.c_str() + s.size()) return false;
#endif
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

bool parseFloat(std::string_view text, float& out) { return parse(text, out); }
bool parseFloat(std::string_view text, double& out) { return parse(text, out); }

std::string shortestDecimal(float v) {
  if (!std::isfinite(v)) return std::to_string(v);
#if SF_FLOAT_CHARCONV
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(v);
#else
  // The fewest significant digits that read back as v, laid out without an
  // exponent.
  char buf[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
  std::string s = buf[0] == '-' ? "-" : "";
  std::string mantissa;
  const char* c = buf + s.size();
  for (; *c != 'e'; ++c)
    if (*c != '.') mantissa += *c;
  const int exp = std::atoi(c + 1);
  if (exp < 0) {
    s += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + mantissa;
  } else if (static_cast<std::size_t>(exp) + 1 >= mantissa.size()) {
    s += mantissa + std::string(static_cast<std::size_t>(exp) + 1 - mantissa.size(), '0');
  } else {
    s += mantissa.substr(0, static_cast<std::size_t>(exp) + 1) + "." +
         mantissa.substr(static_cast<std::size_t>(exp) + 1);
  }
#endif
  if (s == "-0") s = "0";
  return s;
}

}  // namespace sf
