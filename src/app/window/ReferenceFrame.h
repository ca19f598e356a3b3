#pragma once

#include <algorithm>

#include "platform/math.h"

namespace sf {

// Window pixels <-> the 1280x720 reference space, uniformly scaled and centred.
struct ReferenceFrame {
  static constexpr float kWidth = 1280.0f;
  static constexpr float kHeight = 720.0f;
  float scale = 1.0f;
  Vec2 offset{0.0f};

  void fit(int width, int height) {
    // A minimised window reports 0x0; keep the mapping invertible.
    scale =
        std::max(std::min(static_cast<float>(width) / kWidth, static_cast<float>(height) / kHeight), 1e-3f);
    offset = Vec2{(static_cast<float>(width) - kWidth * scale) * 0.5f,
                  (static_cast<float>(height) - kHeight * scale) * 0.5f};
  }
  // Reference pixels, origin top left, y down.
  Vec2 toWindow(Vec2 ref) const { return offset + ref * scale; }
  Vec2 toReference(Vec2 window) const { return (window - offset) / scale; }
};

}  // namespace sf
