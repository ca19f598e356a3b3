#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "platform/input.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class SceneIndex;
class SceneObject;
class Image;
struct LayoutReport;

// The on-screen movement stick and action buttons, plus keyboard and game
// controller, all written into world().input(). Shown while a player
// character is in play; hidden while time is stopped (pause and end panels)
// or while the level has switched its stick image off. The stick keeps to
// the window's bottom left corner and the buttons to its bottom right, at
// any shape of window; each button shows its key.
class TouchControls {
 public:
  static constexpr int kStick = -2;

  TouchControls();
  void setFont(ImFont* font) { font_ = font; }
  // Visibility and which buttons the level has.
  void refresh(World& world, const SceneIndex& index, const ReferenceFrame& frame);
  bool visible() const { return visible_; }
  // kStick, an action button index, or -1.
  int hit(Vec2 windowPos, const ReferenceFrame& frame) const;
  // Combines touch, keyboard and controller into the input for this frame.
  void apply(World& world, std::span<const Pointer> pointers, const ReferenceFrame& frame,
             SDL_GameController* pad, float unscaledDt);
  // A key that went down since the last apply: a tap shorter than a frame
  // still reaches the game as one frame held.
  void keyDown(SDL_Scancode key);
  void draw(ImDrawList& dl, std::span<const Pointer> pointers, const ReferenceFrame& frame,
            LayoutReport* report = nullptr) const;

 private:
  struct ActionButton {
    Input::Action action;
    const char* label;
    const char* key;
    Vec2 fromCorner;  // reference pixels from the window's bottom right corner
    float radius;
    bool power;
  };
  Vec2 centreOf(const ActionButton& b, const ReferenceFrame& frame) const {
    return frame.at({1.0f, 1.0f}, b.fromCorner);
  }
  bool shown(const ActionButton& b) const { return !b.power || b.action - Input::Power1 < powerButtons_; }

  ImFont* font_ = nullptr;
  std::vector<ActionButton> buttons_;
  // From the window's bottom left corner, where the level has no stick picture.
  static constexpr Vec2 kStickFromCorner{180.0f, -160.0f};
  static constexpr float kStickRadius = 100.0f;
  Vec2 stickCentre_{kStickFromCorner.x, ReferenceFrame::kHeight + kStickFromCorner.y};
  float stickRadius_ = kStickRadius;
  bool visible_ = false;
  int powerButtons_ = 0;
  // The stick picture's place, worked out again when the scene or window changes.
  std::uint64_t placedFor_ = ~std::uint64_t{0};
  Vec2 placedIn_{0.0f};
  const SceneObject* stickObject_ = nullptr;
  const Image* stickImage_ = nullptr;
  Vec2 stick_{0.0f};
  std::array<bool, Input::kActionCount> tapped_{};
};

}  // namespace sf
