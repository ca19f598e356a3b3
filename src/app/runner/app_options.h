#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sf {

// What the command line asked for; shared by the window and the headless runner.
struct AppOptions {
  std::filesystem::path headlessScript;  // --headless: run this playtest, no window
  std::filesystem::path profileDir;      // --profile; empty keeps the profile in memory
  std::filesystem::path contentDir;      // SF_CONTENT_DIR, else the compiled-in content
  std::uint64_t seed = 1;                // --seed
  std::string scene;                     // --scene: build index or name; empty: the menu
  std::filesystem::path script;          // --script: a playtest the window drives
  std::filesystem::path screenshot;      // --screenshot: the window saves a frame here
  std::filesystem::path record;          // --record: the window writes the session as a playtest
  std::filesystem::path layoutReport;    // --layout-report: the window describes its last frame here
  std::filesystem::path fixturesDir;     // --fixtures: test scenes that follow the build list
  long frames = -1;                      // --frames: stop after this many frames; -1 none
  int windowWidth = 1280;                // --size WxH: the window's size in pixels
  int windowHeight = 720;

  bool headless() const { return !headlessScript.empty(); }
};

// $XDG_DATA_HOME/swordfight/, or ~/.local/share/swordfight/.
std::filesystem::path defaultProfileDir();
// $SF_CONTENT_DIR, or the content folder of the source tree.
std::filesystem::path defaultContentDir();

}  // namespace sf
