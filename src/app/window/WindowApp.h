#pragma once

#include "app/runner/app_options.h"

namespace sf {

// The game in an SDL window: the frame loop at the display's rate,
// rendering, UI, touch/keyboard/controller input and sound. With --script a
// playtest drives it (fixed 1/60 s frames, no player input) and the exit
// code is the script's.
int runWindow(const AppOptions& options);

class WindowApp {
 public:
  explicit WindowApp(AppOptions options) : options_(std::move(options)) {}
  int run();

 private:
  AppOptions options_;
};

}  // namespace sf
