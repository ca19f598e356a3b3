#include "app/runner/cli.h"

#include <cstdio>

namespace sf {

int runMain(int, char**, WindowMain) {
  std::puts("no window yet");
  return 0;
}

}  // namespace sf
