#pragma once

#include <imgui.h>

#include <algorithm>

#include "platform/math.h"

namespace sf {

// A colour for ImGui's draw lists, its alpha scaled by `alpha`.
inline ImU32 rgba(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

inline ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

}  // namespace sf
