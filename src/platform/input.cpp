#include "platform/input.h"

#include <cstring>

namespace sf {

int inputActionFromName(const char* name) {
  static const char* const kNames[Input::kActionCount] = {"attack", "block",  "jump",   "roll",   "sprint", "power1",
                                                          "power2", "power3", "power4", "power5", "pause"};
  for (int i = 0; i < Input::kActionCount; ++i) {
    if (std::strcmp(kNames[i], name) == 0) return i;
  }
  return -1;
}

}  // namespace sf
