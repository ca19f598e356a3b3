#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/runner/app_options.h"

union SDL_Event;

namespace sf {

// The game in an SDL window: the frame loop at the display's rate,
// rendering, UI, touch/keyboard/controller input and sound. With --script a
// playtest drives it (fixed 1/60 s frames, no player input) and the exit
// code is the script's.
int runWindow(const AppOptions& options);

class WindowApp {
 public:
  explicit WindowApp(AppOptions options);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // start(), frame() at the display's rate until it says stop, then finish().
  int run();

  // Opens the window and boots the game; false when the run cannot go on.
  bool start();
  // One frame: the events, the script, the game's step, the drawing and the
  // swap. False once the run is over (closed, script ended, --frames reached).
  // A browser's main loop calls this; it does not wait for the display.
  bool frame();
  // Ends the run: the recording, the layout report, the window. The exit code.
  int finish();

  // What the page asks of the running game (PageHooks.cpp): the browser's
  // test and measurements.
  long framesDrawn() const;
  // The frames' own work so far, in seconds: in the browser the drawing it
  // hands on is not waited for.
  double workSeconds() const;
  // The layout report of the next frame goes to FILE.
  void reportNextFrame(std::filesystem::path file);
  // A playtest that runs beside the player's input, a command or a wait a
  // frame; false when the text is refused (scriptMessage() says why).
  bool startScript(std::string_view text);
  // -1 while it runs, else its exit code (0 passed, 1 failed, 2 refused).
  int scriptResult() const;
  const std::string& scriptMessage() const;
  // "x y z" of the player, or "" without one; valid until the next call.
  const std::string& playerPosition();

 private:
  struct State;
  void translate(const SDL_Event& e);
  void relaunched();
  void draw();

  AppOptions options_;
  std::unique_ptr<State> s_;
};

}  // namespace sf
