#pragma once

#include <algorithm>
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

// Window pixels <-> the 1280x720 reference space, uniformly scaled and centred.
struct ReferenceFrame {
  static constexpr float kWidth = 1280.0f;
  static constexpr float kHeight = 720.0f;
  float scale = 1.0f;
  Vec2 offset{0.0f};

  void fit(int width, int height) {
    scale = std::min(static_cast<float>(width) / kWidth, static_cast<float>(height) / kHeight);
    offset = Vec2{(static_cast<float>(width) - kWidth * scale) * 0.5f,
                  (static_cast<float>(height) - kHeight * scale) * 0.5f};
  }
  // Reference pixels, origin top left, y down.
  Vec2 toWindow(Vec2 ref) const { return offset + ref * scale; }
  Vec2 toReference(Vec2 window) const { return (window - offset) / scale; }
};

}  // namespace sf
