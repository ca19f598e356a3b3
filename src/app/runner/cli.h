#pragma once

namespace sf {
// Parses the command line and runs the game (window or headless).
int runMain(int argc, char** argv);
}  // namespace sf
