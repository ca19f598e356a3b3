#pragma once

namespace sf {
struct AppOptions;
// Runs the windowed game; supplied by the window front end when it is built.
using WindowMain = int (*)(const AppOptions& options);
// Parses the command line and runs the game (window or headless). Without
// --headless it calls `window`, or says "no window yet" when there is none.
int runMain(int argc, char** argv, WindowMain window);
}  // namespace sf
