/*
 * Works out on enabling and on every update whether the button on the same object can be pressed.
 */
#include "frontend/LevelButtonLock.h"

#include "platform/scene_object.h"

namespace sf {

void LevelButtonLock::enabled() { refresh(); }

void LevelButtonLock::update() { refresh(); }

void LevelButtonLock::refresh() {
  auto* button = object().getComponent<Button>();
  if (!button) return;
  // With no overlay assigned, the button is left pressable.
  button->interactable = !(lockOverlay && lockOverlay->activeSelf());
}

void LevelButtonLock::reflect(ClassBuilder<LevelButtonLock>& c) {
  c.field("lockOverlay", &LevelButtonLock::lockOverlay);
}

}  // namespace sf
