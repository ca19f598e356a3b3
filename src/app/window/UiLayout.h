#pragma once

#include "app/window/ReferenceFrame.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sf {

// A rectangle of the UI in reference pixels: its centre measured from the
// window's centre, y up.
struct UiRect {
  Vec2 centre{0.0f};
  Vec2 size{0.0f};
};

inline UiRect windowRect(const ReferenceFrame& f) { return {Vec2{0.0f}, f.size}; }

// `r` placed in its parent's rectangle by its anchors; `k` scales its own
// offset and size (a layout shrunk to fit a narrow window).
inline UiRect place(const RectLayout& r, const UiRect& parent, float k = 1.0f) {
  const Vec2 low = parent.centre - parent.size * 0.5f;
  const Vec2 a = low + r.anchorMin * parent.size, b = low + r.anchorMax * parent.size;
  return {(a + b) * 0.5f + r.anchoredPosition * k, glm::max((b - a) + r.size * k, Vec2{0.0f})};
}

// The rectangle of an object through its parents' layouts; a canvas is the
// whole window, an object without a layout takes its parent's rectangle.
inline UiRect rectOf(const SceneObject& o, const ReferenceFrame& f) {
  const SceneObject* p = o.parent();
  const bool canvas = o.getComponent<Canvas>() != nullptr;
  const UiRect parent = canvas || !p ? windowRect(f) : rectOf(*p, f);
  if (const auto* r = o.getComponent<RectLayout>()) return place(*r, parent);
  return parent;
}

// Window pixels of the rectangle's top left and bottom right corners.
inline Vec2 topLeftPx(const UiRect& r, const ReferenceFrame& f) {
  return Vec2{r.centre.x - r.size.x * 0.5f + f.size.x * 0.5f,
              f.size.y * 0.5f - r.centre.y - r.size.y * 0.5f} *
         f.scale;
}
inline Vec2 bottomRightPx(const UiRect& r, const ReferenceFrame& f) {
  return Vec2{r.centre.x + r.size.x * 0.5f + f.size.x * 0.5f,
              f.size.y * 0.5f - r.centre.y + r.size.y * 0.5f} *
         f.scale;
}

}  // namespace sf
