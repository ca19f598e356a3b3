#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"

namespace sf {

// The retained UI tree: components on scene objects under a Canvas. The
// window draws them; the headless runner drives them by object path.
// A canvas covers the whole window, measured in reference pixels (1280x720
// in a 16:9 window; the longer side grows in other shapes). Each rectangle
// is placed in its parent's: anchorMin and anchorMax pick the points of the
// parent (0 left or bottom, 1 right or top, 0.5 the centre, the default);
// the rectangle's centre is the anchors' midpoint plus anchoredPosition, and
// its size the anchors' span plus `size`. So anchors [1, 1] pin to the top
// right corner, and anchors [0, 0] to [1, 1] with size [0, 0] fill the parent.
// x grows right, y grows up.
class RectLayout : public Component {
 public:
  Vec2 anchoredPosition{0.0f};
  Vec2 size{100.0f, 30.0f};
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  template <class T>
  static void reflectRect(ClassBuilder<T>& c) {
    c.field("anchoredPosition", &T::anchoredPosition)
        .field("size", &T::size)
        .field("anchorMin", &T::anchorMin)
        .field("anchorMax", &T::anchorMax);
  }
};

class Canvas final : public Component {
 public:
  int sortOrder = 0;
  static void reflect(ClassBuilder<Canvas>& c);
};

class Text final : public RectLayout {
 public:
  std::string text;
  int fontSize = 24;
  Color color{1.0f};
  int alignment = 1;  // 0 left, 1 centre, 2 right
  static void reflect(ClassBuilder<Text>& c);
};

class Image final : public RectLayout {
 public:
  Color color{1.0f};
  std::string sprite;       // content picture name, may be empty
  float fillAmount = 1.0f;  // 0..1, for bars
  bool filled = false;      // draws only fillAmount of its width
  static void reflect(ClassBuilder<Image>& c);
};

class Button final : public RectLayout {
 public:
  bool interactable = true;
  std::string label;
  Color color{0.25f, 0.3f, 0.4f, 1.0f};
  SceneEvent onClick;
  // The finger going down on the button and lifting again, for controls
  // that act while held.
  SceneEvent onPress;
  SceneEvent onRelease;
  bool pressed = false;  // read only
  // A press: runs onClick when interactable and active; returns whether it did.
  bool click();
  // Runs onPress when interactable and active and not yet held.
  void press();
  // Runs onRelease when held.
  void release();
  // A button hidden or switched off while held is released: its finger can
  // no longer lift on it.
  void disabled() override;
  static void reflect(ClassBuilder<Button>& c);
};

class Slider final : public RectLayout {
 public:
  bool interactable = true;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  SceneEvent onValueChanged;
  // Clamps, stores and notifies, but only when the value changes.
  void setValue(float v);
  static void reflect(ClassBuilder<Slider>& c);
};

class Toggle final : public RectLayout {
 public:
  bool interactable = true;
  bool isOn = false;
  std::string label;
  SceneEvent onValueChanged;
  // Notifies only when the state changes.
  void setIsOn(bool on);
  static void reflect(ClassBuilder<Toggle>& c);
};

}  // namespace sf
