/*
 * Maps actions to text names and back through one table indexed by the action's number.
 */
#include "platform/input.h"

#include <cstring>

namespace sf {

namespace {
// Entries follow the order of Input::Action; a missing one would leave a null pointer for strcmp
// to read.
constexpr const char* kNames[Input::kActionCount] = {
    "attack", "block", "jump", "roll", "sprint", "power1", "power2", "power3", "power4", "power5", "pause"};
}  // namespace

const char* inputActionName(int action) {
  return action >= 0 && action < Input::kActionCount ? kNames[action] : "";
}

int inputActionFromName(const char* name) {
  for (int i = 0; i < Input::kActionCount; ++i) {
    if (std::strcmp(kNames[i], name) == 0) return i;
  }
  return -1;
}

}  // namespace sf
