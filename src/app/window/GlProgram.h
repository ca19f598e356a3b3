#pragma once

#include <string>

namespace sf {

// A shader program from its two stages' sources; 0 when a stage does not
// compile or the program does not link, with what the driver said in `error`.
unsigned buildProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace sf
