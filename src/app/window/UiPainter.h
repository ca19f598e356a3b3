#pragma once

#include <cstdint>
#include <vector>

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "platform/math.h"
#include "platform/object.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class Component;
class SceneObject;
class Canvas;
class SessionRecorder;

// Draws the scene's UI tree with ImGui (canvases by sort order, children
// over parents) and turns pointer presses into clicks, slider drags and
// toggles on the component under the pointer.
class UiPainter {
 public:
  UiPainter();
  void setFont(ImFont* font) { font_ = font; }

  static constexpr int kNone = -1;
  // The topmost control under a window point from the last draw: its index,
  // -2 when an opaque image over the controls takes the press, kNone for none.
  int hit(Vec2 windowPos) const;
  // Presses, drags and releases of the pointers that the UI owns; what they
  // do goes to `recorder` too, when given.
  void handle(Pointer& p, SessionRecorder* recorder = nullptr);
  void draw(World& world, ImDrawList& dl, const ReferenceFrame& frame);

 private:
  struct Rect {
    float cx, cy, w, h;  // reference space, centre relative to the screen centre, y up
  };
  struct Hit {
    Ref<Component> control;
    Vec2 min, max;  // window pixels
  };
  void visit(SceneObject& o, Rect parent, ImDrawList& dl);
  Vec2 topLeft(const Rect& r) const;
  Vec2 bottomRight(const Rect& r) const;

  ImFont* font_ = nullptr;
  ReferenceFrame frame_;
  Vec2 hover_{-1.0f};
  const Component* pressedControl_ = nullptr;
  // Buttons held down, by pointer id, released when that pointer lifts.
  struct Hold {
    std::int64_t pointer;
    Ref<Component> button;
  };
  std::vector<Hold> holds_;
  std::vector<Canvas*> canvases_;
  std::vector<Hit> hits_;
  std::vector<Hit> building_;
};

}  // namespace sf
