/*
 * Shows or hides the object that the component sits on, with both steps registered as named
 * operations.
 */
#include "frontend/MenuPanel.h"

#include "platform/scene_object.h"

namespace sf {

void MenuPanel::open() { object().setActive(true); }

void MenuPanel::close() { object().setActive(false); }

void MenuPanel::reflect(ClassBuilder<MenuPanel>& c) {
  c.op("open", &MenuPanel::open).op("close", &MenuPanel::close);
}

}  // namespace sf
