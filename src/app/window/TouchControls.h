#pragma once

#include <SDL.h>

#include <array>
#include <span>
#include <vector>

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "platform/input.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class Component;

// The on-screen movement stick and action buttons, plus keyboard and game
// controller, all written into world().input(). Shown while a player
// character is in play; hidden while time is stopped (pause and end panels)
// or while the level has switched its stick image off.
class TouchControls {
 public:
  static constexpr int kStick = -2;

  TouchControls();
  void setFont(ImFont* font) { font_ = font; }
  // Visibility and which buttons the level has.
  void refresh(World& world);
  bool visible() const { return visible_; }
  // kStick, an action button index, or -1.
  int hit(Vec2 windowPos, const ReferenceFrame& frame) const;
  // Combines touch, keyboard and controller into the input for this frame.
  void apply(World& world, std::span<const Pointer> pointers, const ReferenceFrame& frame,
             SDL_GameController* pad, float unscaledDt);
  // A key that went down since the last apply: a tap shorter than a frame
  // still reaches the game as one frame held.
  void keyDown(SDL_Scancode key);
  void draw(ImDrawList& dl, std::span<const Pointer> pointers, const ReferenceFrame& frame) const;

 private:
  struct ActionButton {
    Input::Action action;
    const char* label;
    Vec2 centre;  // reference pixels, top left origin
    float radius;
    bool power;
  };
  bool shown(const ActionButton& b) const { return !b.power || b.action - Input::Power1 < powerButtons_; }

  ImFont* font_ = nullptr;
  std::vector<ActionButton> buttons_;
  static constexpr Vec2 kStickCentre{180.0f, 560.0f};
  static constexpr float kStickRadius = 100.0f;
  Vec2 stickCentre_ = kStickCentre;
  float stickRadius_ = kStickRadius;
  bool visible_ = false;
  int powerButtons_ = 0;
  int refreshIn_ = 0;
  int lastScene_ = -2;
  Vec2 stick_{0.0f};
  std::array<bool, Input::kActionCount> tapped_{};
  std::vector<Component*> scan_;
};

}  // namespace sf
