/*
 * Turns the command line into an AppOptions and hands it to runHeadless or to the window function
 * passed in. Several options land in local strings first, because checks across options run only
 * after parsing; then they are copied into the AppOptions. --help and --commands end early with 0,
 * a bad invocation or a std::logic_error gives 2, and otherwise the exit code is the one the
 * chosen runner returns.
 */
#include "app/runner/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/runner/app_options.h"
#include "app/runner/headless.h"
#include "app/runner/playtest_runner.h"

namespace sf {

int runMain(int argc, char** argv, WindowMain window) {
  AppOptions o;
  std::string headless, profile, script, screenshot, record, fixtures;
  bool commands = false;
  CLI::App app{"swordfight: a third-person sword-fighting game"};
  std::string positional;
  // Both "--headless SCRIPT" and "--headless ... SCRIPT" are accepted.
  CLI::Option* headlessOpt =
      app.add_option(
             "--headless", headless,
             "Run a playtest script without a window and exit 0 (passed), 1 (failed) or 2 (bad script)")
          ->expected(0, 1);
  app.add_option("script", positional, "The playtest script, when not given right after --headless");
  app.add_option("--profile", profile,
                 "Profile folder (default $XDG_DATA_HOME or ~/.local/share, /swordfight/)");
  app.add_option("--seed", o.seed, "Seed of the game's random numbers")->capture_default_str();
  app.add_option("--scene", o.scene, "First scene: build index or name (default 0, the main menu)");
  app.add_option("--script", script, "Playtest script for the window to drive");
  app.add_option("--screenshot", screenshot, "Window: save a picture of the last frame here");
  app.add_option("--record", record,
                 "Window: write the session (profile, scene, seed, every input by frame) as a playtest that "
                 "replays headless to the same state");
  app.add_flag("--commands", commands, "List the commands of playtest scripts");
  app.add_option("--fixtures", fixtures,
                 "Tests: a folder of test scenes (its build.yaml lists them) that follow the build list");
  std::string layoutReport;
  app.add_option("--layout-report", layoutReport,
                 "Window: describe the last frame here (UI boxes out of the window or under text, the ground "
                 "under the player)");
  app.add_option("--frames", o.frames, "Stop after this many frames")
      ->check(CLI::Validator(
          [](std::string& v) {
            // An empty string tells CLI11 that the value is accepted, any other text is the error
            // shown. Letting only digits through refuses "-5" and "1.5" before CLI11 converts the
            // word to a number.
            return v.find_first_not_of("0123456789") == std::string::npos && !v.empty()
                       ? std::string{}
                       : "expected a frame count >= 0, got " + v;
          },
          "N"));
  std::string size;
  app.add_option("--size", size, "Window size in pixels, WxH (default 1280x720)")
      ->check(CLI::Validator(
          [](std::string& v) {
            int w = 0, h = 0;
            char x = 0;
            // The bounds are tested only after all three conversions succeeded, so w and h then
            // hold real input. "800x600" gives 800, 'x' and 600 and passes; "800" stops after one
            // conversion and is refused.
            return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 &&
                           h >= 64 && w <= 8192 && h <= 8192
                       ? std::string{}
                       : "expected a size WxH from 64x64 to 8192x8192, got " + v;
          },
          "WxH"));
  app.allow_extras(false);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is 0; any other command-line error is a bad invocation, 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (commands) {
    std::fputs(PlaytestRunner::usage().c_str(), stdout);
    return 0;
  }
  if (!record.empty() && (headlessOpt->count() > 0 || !script.empty())) {
    std::fprintf(stderr, "--record: expected a session played in the window, got a script as well\n");
    return 2;
  }
  // Given "--headless --seed 3 run.txt", the option itself takes no value and run.txt arrives as
  // the positional word. It has to be moved over before the emptiness check below.
  if (headlessOpt->count() > 0 && headless.empty()) headless = positional;
  if (headlessOpt->count() > 0 && headless.empty()) {
    std::fprintf(stderr, "--headless: expected a playtest script, got none\n");
    return 2;
  }
  if (headlessOpt->count() == 0 && !positional.empty()) {
    std::fprintf(stderr, "%s: expected --headless before a playtest script\n", positional.c_str());
    return 2;
  }
  o.headlessScript = headless;
  o.profileDir = profile.empty() ? defaultProfileDir() : std::filesystem::path(profile);
  o.contentDir = defaultContentDir();
  o.script = script;
  o.screenshot = screenshot;
  o.record = record;
  o.fixturesDir = fixtures;
  o.layoutReport = layoutReport;
  if (!size.empty()) {
    char x = 0;
    // The validator has already accepted this text, so the same scan fills both sizes. Without
    // --size the defaults in AppOptions stay.
    std::sscanf(size.c_str(), "%d%c%d", &o.windowWidth, &x, &o.windowHeight);
  }
  try {
    if (o.headless()) return runHeadless(o);
    if (window) return window(o);
  } catch (const std::logic_error& e) {
    // A fault of the build itself, such as a class registered twice.
    std::fprintf(stderr, "swordfight: %s\n", e.what());
    return 2;
  }
  // Reached only when no headless script was given and the window pointer is null.
  std::puts("no window yet");
  return 0;
}

}  // namespace sf
