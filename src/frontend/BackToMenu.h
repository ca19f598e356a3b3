#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// A way out of a scene without the level's panels (the shield yard): go()
// loads the main menu, build index 0, once.
class BackToMenu final : public Component {
 public:
  bool leaving = false;  // read only

  void go();
  static void reflect(ClassBuilder<BackToMenu>& c);
};

}  // namespace sf
