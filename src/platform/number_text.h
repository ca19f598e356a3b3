#pragma once

#include <string>
#include <string_view>

namespace sf {

// Reads a finite decimal number the way std::from_chars does, whatever the
// locale: an optional '-', digits with an optional point and exponent, and
// nothing else (no '+', no spaces, no hex). False leaves out untouched.
bool parseFloat(std::string_view text, float& out);
bool parseFloat(std::string_view text, double& out);

// The shortest plain decimal that reads back as v: 59, 58.5, -0.5; never -0.
std::string shortestDecimal(float v);

}  // namespace sf
