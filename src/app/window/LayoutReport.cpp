/*
 * Checks one frame's recorded boxes for layout trouble and finds the UI panel under a point.
 * faults() tests each box against the window, then each pair within a layer, and relies on the
 * list being in drawing order, the later of two lying on top. panelOver() walks the same list
 * backwards, so the topmost panel wins.
 */
#include "app/window/LayoutReport.h"

#include "platform/scene_object.h"

namespace sf {

namespace {

bool related(const SceneObject* a, const SceneObject* b) {
  if (!a || !b) return false;
  return a == b || a->isChildOf(*b) || b->isChildOf(*a);
}

}  // namespace

std::vector<std::string> LayoutReport::faults() const {
  std::vector<std::string> out;
  constexpr float kSlack = 1.0f;  // pixels: rounding, outlines
  for (const Box& b : boxes) {
    if (b.min.x < -kSlack || b.min.y < -kSlack || b.max.x > window.x + kSlack ||
        b.max.y > window.y + kSlack) {
      out.push_back("outside: " + b.name);
    }
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // Two boxes without text may overlap freely. Window overlays have a null owner, so related()
      // never excuses them.
      if ((!a.text && !b.text) || a.layer != b.layer || related(a.owner, b.owner)) continue;
      // The slack lets boxes that touch or share one pixel pass: a left edge at 99 does not meet a
      // right edge at 100, since 99 < 99 fails.
      const bool meet = a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack &&
                        a.min.y < b.max.y - kSlack && b.min.y < a.max.y - kSlack;
      if (!meet) continue;
      auto within = [&](const Box& in, const Box& out) {
        return in.min.x >= out.min.x - kSlack && in.max.x <= out.max.x + kSlack &&
               in.min.y >= out.min.y - kSlack && in.max.y <= out.max.y + kSlack;
      };
      // A label wholly on a panel drawn before it sits on that panel; one
      // wholly under an opaque box drawn after it does not show at all.
      if (!a.text && b.text && within(b, a)) continue;
      if (a.text && !b.text && b.opaque && within(a, b)) continue;
      out.push_back("overlap: " + a.name + " | " + b.name);
    }
  }
  return out;
}

const LayoutReport::Box* LayoutReport::panelOver(Vec2 p) const {
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    const Box& b = *it;
    if (b.text || !b.owner || p.x < b.min.x || p.y < b.min.y || p.x > b.max.x || p.y > b.max.y) continue;
    // A box covering the window to within a pixel is skipped, and the search goes on below it.
    const bool whole =
        b.min.x <= 1.0f && b.min.y <= 1.0f && b.max.x >= window.x - 1.0f && b.max.y >= window.y - 1.0f;
    if (!whole) return &b;
  }
  return nullptr;
}

}  // namespace sf
