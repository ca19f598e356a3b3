#pragma once

namespace sf {

struct AppOptions;

// Runs options.headlessScript on a fresh game, stepping 1/60 s per frame.
// Returns the process exit code: 0 passed, 1 failed, 2 bad script.
int runHeadless(const AppOptions& options);

}  // namespace sf
