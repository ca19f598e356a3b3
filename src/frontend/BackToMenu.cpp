/*
 * Starts loading scene 0 and sets a flag first, so a second press during the load does nothing.
 */
#include "frontend/BackToMenu.h"

#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {

void BackToMenu::go() {
  if (leaving) return;
  leaving = true;
  world().scenes().loadSceneAsync(0);
}

void BackToMenu::reflect(ClassBuilder<BackToMenu>& c) {
  c.field("leaving", &BackToMenu::leaving).op("go", &BackToMenu::go);
}

}  // namespace sf
