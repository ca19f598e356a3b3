#pragma once

#include <algorithm>

#include "platform/math.h"

namespace sf {

// Window pixels <-> reference pixels. A 16:9 window is 1280x720 reference
// pixels; other shapes keep the scale that fits 1280x720 and grow the
// longer side, but a window held upright is at least 900 reference pixels
// wide at most, so text and buttons stay large enough to read and press.
struct ReferenceFrame {
  static constexpr float kWidth = 1280.0f;
  static constexpr float kHeight = 720.0f;
  static constexpr float kNarrowWidth = 900.0f;
  float scale = 1.0f;
  Vec2 size{kWidth, kHeight};  // the whole window, reference pixels

  void fit(int width, int height) {
    const float w = std::max(static_cast<float>(width), 1.0f), h = std::max(static_cast<float>(height), 1.0f);
    scale = std::max(std::min(w / kWidth, h / kHeight), std::min(w, h) / kNarrowWidth);
    // A minimised window reports 0x0; keep the mapping invertible.
    scale = std::max(scale, 1e-3f);
    size = Vec2{w, h} / scale;
  }
  // Reference pixels from the window's top left, y down.
  Vec2 toWindow(Vec2 ref) const { return ref * scale; }
  Vec2 toReference(Vec2 window) const { return window / scale; }
  // A point `offset` away from the window's point `anchor` (0..1 each, y down).
  Vec2 at(Vec2 anchor, Vec2 offset) const { return anchor * size + offset; }
};

}  // namespace sf
