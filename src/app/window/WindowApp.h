#pragma once

#include <cstdint>
#include <filesystem>

namespace sf {

struct AppOptions;

// The game in an SDL window: the frame loop at the display's rate,
// rendering, UI, touch/keyboard/controller input and sound.
int runWindow(const AppOptions& options);

// What the window needs from the command line.
struct WindowConfig {
  std::filesystem::path contentDir;
  std::filesystem::path profileDir;  // empty: the default location
  std::uint64_t seed = 1;
  int startScene = 0;
  std::filesystem::path sceneFile;   // a scene outside the build list instead (tools, tests)
  std::filesystem::path script;      // playtest driving the window; empty: a person plays
  std::filesystem::path screenshot;  // PNG written after the last frame
  int maxFrames = 0;                 // stop after this many frames; 0: no limit
  int width = 1280;
  int height = 720;
};

class WindowApp {
 public:
  explicit WindowApp(WindowConfig config) : config_(std::move(config)) {}
  int run();

 private:
  WindowConfig config_;
};

}  // namespace sf
