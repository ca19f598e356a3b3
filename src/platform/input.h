#pragma once

#include <array>

#include "platform/math.h"

namespace sf {

// The player's input this frame, written by the window (touch, keyboard,
// controller) or by the headless runner, read by the character controller.
struct Input {
  enum Action { Attack, Block, Jump, Roll, Sprint, Power1, Power2, Power3, Power4, Power5, Pause, kActionCount };

  Vec2 move{0.0f};  // left stick, each axis -1..1; y forward
  Vec2 look{0.0f};  // camera orbit drag this frame, in screen units
  std::array<bool, kActionCount> held{};
  std::array<bool, kActionCount> pressed{};   // went down this frame
  std::array<bool, kActionCount> released{};  // went up this frame

  void set(Action a, bool down) {
    if (down && !held[a]) pressed[a] = true;
    if (!down && held[a]) released[a] = true;
    held[a] = down;
  }
  // Called by the frame loop after the frame's updates.
  void endFrame() {
    pressed.fill(false);
    released.fill(false);
    look = Vec2{0.0f};
  }
};

// "attack", "block", ...; -1 when unknown.
int inputActionFromName(const char* name);
// The name of an action, as inputActionFromName reads it.
const char* inputActionName(int action);

}  // namespace sf
