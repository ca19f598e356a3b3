#pragma once

#include <cstdint>
#include <vector>

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "app/window/UiLayout.h"
#include "platform/math.h"
#include "platform/object.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class Component;
class SceneObject;
class SceneIndex;
struct Presentation;
class SessionRecorder;
struct LayoutReport;

// Draws the scene's UI tree with ImGui (canvases by sort order, children
// over parents, every rectangle placed by its anchors in the whole window)
// and turns pointer presses into clicks, slider drags and toggles on the
// component under the pointer. What a canvas centres shrinks to fit a
// window narrower than it (text no smaller than kMinTextPx). The tree is
// resolved once per change of the scene index or of the game's presentation
// lists; a frame only reads it.
class UiPainter {
 public:
  // No text is drawn smaller than this, in window pixels.
  static constexpr float kMinTextPx = 14.0f;

  UiPainter();
  void setFont(ImFont* font) { font_ = font; }

  static constexpr int kNone = -1;
  // The topmost control under a window point from the last draw: its index,
  // -2 when an opaque image over the controls takes the press, kNone for none.
  int hit(Vec2 windowPos) const;
  // Presses, drags and releases of the pointers that the UI owns; what they
  // do goes to `recorder` too, when given.
  void handle(Pointer& p, SessionRecorder* recorder = nullptr);
  // With a report, every box drawn goes into it.
  void draw(World& world, const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
            LayoutReport* report = nullptr);

 private:
  enum class Kind : std::uint8_t { Image, Button, Slider, Toggle, Text };
  // What the window adds to a control: the sound setting's state on a
  // button that switches it, the key that presses it, a timer's m:ss.
  enum class Extra : std::uint8_t { None, SoundState, EscKey, NumberKey, Clock };
  struct Part {
    Kind kind;
    Extra extra;
    Component* component;
    char key[2] = {0, 0};  // NumberKey: the digit
    bool sounds = false;   // a press makes the window's click (the scene's own click aside)
  };
  struct Node {
    SceneObject* object;
    const RectLayout* rect;  // nullptr: the parent's rectangle
    int parent;              // -1: a canvas, the whole window
    int canvas;              // the node of its canvas
    std::uint32_t first, count;
    bool selectable;
    bool windowLevel;  // placed in the whole window
    bool fits;         // centred in the whole window: shrinks with its canvas
    float halfWidth;   // a canvas: how far its centred content reaches
  };
  struct Hit {
    Ref<Component> control;
    Kind kind;
    Vec2 min, max;  // window pixels
    bool sounds = false;
  };
  void resolve(const SceneIndex& index, const Presentation& view);
  void collect(SceneObject& o, int parent, int canvas, const Presentation& view);
  void drawNode(World& world, std::size_t i, ImDrawList& dl, LayoutReport* report);

  ImFont* font_ = nullptr;
  ReferenceFrame frame_;
  Vec2 hover_{-1.0f};
  const Component* pressedControl_ = nullptr;
  std::uint64_t resolvedFor_ = ~std::uint64_t{0};
  std::uint64_t presentedFor_ = ~std::uint64_t{0};
  std::vector<Node> nodes_;
  std::vector<Part> parts_;
  std::vector<UiRect> rects_;
  std::vector<float> scales_;
  std::vector<Hit> hits_;
  std::vector<Hit> building_;
  // Buttons held down, by pointer id, released when that pointer lifts.
  struct Hold {
    std::int64_t pointer;
    Ref<Component> button;
  };
  std::vector<Hold> holds_;
};

}  // namespace sf
