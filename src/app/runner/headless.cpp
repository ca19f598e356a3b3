/*
 * Plays one script to its end: each turn lets the runner act, then steps the world one frame,
 * until the runner stops reporting Running. The runner supplies the exit code except when --frames
 * runs out.
 */
#include "app/runner/headless.h"

#include <cstdio>

#include "app/runner/app_options.h"
#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "platform/world.h"

namespace sf {

int runHeadless(const AppOptions& options) {
  constexpr float kDt = 1.0f / 60.0f;
  std::unique_ptr<Game> game = makeGame(options);
  PlaytestRunner runner;
  if (!runner.load(options.headlessScript, *game)) {
    std::fprintf(stderr, "%s\n", runner.message().c_str());
    return runner.exitCode();
  }
  long frames = 0;
  while (runner.tick(*game) == PlaytestRunner::Status::Running) {
    // With --frames 2 the world steps twice, and a script still running at the third tick fails
    // with 1.
    if (options.frames >= 0 && frames >= options.frames) {
      std::fprintf(stderr, "%s: expected the script to end within %ld frames, got more\n",
                   options.headlessScript.string().c_str(), options.frames);
      return 1;
    }
    game->world().step(kDt);
    ++frames;
  }
  if (runner.status() != PlaytestRunner::Status::Passed) {
    std::fprintf(stderr, "%s\n", runner.message().c_str());
  } else {
    std::printf("%s: passed, %zu commands, %ld frames\n", options.headlessScript.string().c_str(),
                runner.commandCount(), frames);
  }
  return runner.exitCode();
}

}  // namespace sf
