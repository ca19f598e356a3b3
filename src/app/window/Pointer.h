#pragma once

#include <cstdint>

#include "platform/math.h"

namespace sf {

// One mouse or finger contact, in window pixels. Whoever it lands on when
// it goes down owns it until it is lifted.
struct Pointer {
  enum class Owner { None, Ui, Overlay, Stick, Action, Orbit };
  std::int64_t id = 0;    // -1 the mouse, else SDL's finger id
  bool active = false;    // in contact
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  Vec2 pos{0.0f};
  Vec2 delta{0.0f};  // motion this frame
  Owner owner = Owner::None;
  int target = -1;  // the owner's element index
};

}  // namespace sf
