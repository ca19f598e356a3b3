#include "app/runner/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/runner/app_options.h"
#include "app/runner/headless.h"

namespace sf {

int runMain(int argc, char** argv, WindowMain window) {
  AppOptions o;
  std::string headless, profile, script, screenshot;
  CLI::App app{"swordfight: a third-person sword-fighting game"};
  app.add_option("--headless", headless,
                 "Run a playtest script without a window and exit 0 (passed), 1 (failed) "
                 "or 2 (bad script)");
  app.add_option("--profile", profile,
                 "Profile folder (default $XDG_DATA_HOME or ~/.local/share, /swordfight/)");
  app.add_option("--seed", o.seed, "Seed of the game's random numbers")->capture_default_str();
  app.add_option("--scene", o.scene, "First scene: build index or name (default 0, the main menu)");
  app.add_option("--script", script, "Playtest script for the window to drive");
  app.add_option("--screenshot", screenshot, "Window: save a picture of the last frame here");
  app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  app.allow_extras(false);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  o.headlessScript = headless;
  o.profileDir = profile.empty() ? defaultProfileDir() : std::filesystem::path(profile);
  o.contentDir = defaultContentDir();
  o.script = script;
  o.screenshot = screenshot;
  if (o.headless()) return runHeadless(o);
  if (window) return window(o);
  std::puts("no window yet");
  return 0;
}

}  // namespace sf
