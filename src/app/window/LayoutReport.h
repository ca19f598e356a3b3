#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace sf {

class SceneObject;

// What the window laid out in one frame, in window pixels, so a check can
// find text over other boxes and boxes out of the window without pixels.
struct LayoutReport {
  struct Box {
    std::string name;
    Vec2 min{0.0f}, max{0.0f};
    bool text = false;
    // Boxes a full-window backdrop was drawn over belong to the layer below
    // it: a modal panel may cover the HUD.
    int layer = 0;
    const SceneObject* owner = nullptr;  // a box of the UI tree, else a window overlay
    bool opaque = false;                 // nothing under it shows
  };
  Vec2 window{0.0f};
  std::vector<Box> boxes;
  int layers = 0;  // backdrops drawn so far

  void clear(Vec2 windowSize) {
    window = windowSize;
    boxes.clear();
    layers = 0;
  }
  void add(std::string name, Vec2 min, Vec2 max, bool text, const SceneObject* owner = nullptr,
           bool opaque = false) {
    boxes.push_back({std::move(name), min, max, text, layers, owner, opaque});
  }
  // A full-window dimming or panel backdrop.
  void backdrop() { ++layers; }

  // "overlap: A | B" for a text that meets another text, crosses the edge of
  // a box or shows through one drawn after it, in its layer (its own panels
  // and controls excepted); "outside: A" for a box that leaves the window.
  std::vector<std::string> faults() const;
  // The last panel of the UI tree drawn over the window point, short of a
  // full-window dimming; nullptr for none.
  const Box* panelOver(Vec2 point) const;
};

}  // namespace sf
