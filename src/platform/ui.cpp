/*
 * Registers the UI components' fields and operations for reflection and holds the state changes
 * behind buttons, sliders and toggles. Each setter ignores a call that changes nothing and stores
 * the new state before invoking its event, so a handler reads the current value.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace sf {

void Canvas::reflect(ClassBuilder<Canvas>& c) { c.field("sortOrder", &Canvas::sortOrder); }

void Text::reflect(ClassBuilder<Text>& c) {
  reflectRect(c);
  c.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment);
}

void Image::reflect(ClassBuilder<Image>& c) {
  reflectRect(c);
  c.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fillAmount", &Image::fillAmount)
      .field("filled", &Image::filled);
}

// Independent of press and release: pressed is neither checked nor changed.
bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

void Button::press() {
  // A second press while held is ignored, so onPress cannot repeat without a release between.
  if (pressed || !interactable || !isActiveAndEnabled()) return;
  pressed = true;
  onPress.invoke();
}

void Button::release() {
  // Does not check interactable, so a button locked while held can still be released.
  if (!pressed) return;
  // Cleared first, so a handler that disables the button does not run onRelease a second time.
  pressed = false;
  onRelease.invoke();
}

void Button::disabled() { release(); }

void Button::reflect(ClassBuilder<Button>& c) {
  reflectRect(c);
  c.field("interactable", &Button::interactable)
      .field("label", &Button::label)
      .field("color", &Button::color)
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .field("pressed", &Button::pressed)
      .op("press", &Button::press)
      .op("release", &Button::release);
}

void Slider::setValue(float v) {
  // std::clamp needs its bounds in order, and minValue may exceed maxValue: with 10 and 0, a value
  // of 12 becomes 10.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (v == value) return;
  value = v;
  onValueChanged.invoke();
}

void Slider::reflect(ClassBuilder<Slider>& c) {
  reflectRect(c);
  c.field("interactable", &Slider::interactable)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value)
      .field("onValueChanged", &Slider::onValueChanged);
}

// Does not consult interactable, so code can set a toggle that is locked to the user.
void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.invoke();
}

void Toggle::reflect(ClassBuilder<Toggle>& c) {
  reflectRect(c);
  c.field("interactable", &Toggle::interactable)
      .field("isOn", &Toggle::isOn)
      .field("label", &Toggle::label)
      .field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace sf
