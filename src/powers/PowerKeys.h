#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Button;

// The power actions of the keyboard, the pad and the window's power circles
// press the level's power buttons: power firstKey + i presses buttons[i],
// subject to the button's own state, and not while time is stopped.
class PowerKeys final : public Component {
 public:
  int firstKey = 1;  // 1..5
  std::vector<Ref<Button>> buttons;

  void update() override;

  static void reflect(ClassBuilder<PowerKeys>& c);
};

}  // namespace sf
