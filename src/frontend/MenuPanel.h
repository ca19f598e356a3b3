#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// A notice of the menu that stays up until the player closes it.
class MenuPanel final : public Component {
 public:
  void open();
  void close();
  static void reflect(ClassBuilder<MenuPanel>& c);
};

}  // namespace sf
