#include "powers/PowerKeys.h"

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

void PowerKeys::reflect(ClassBuilder<PowerKeys>& c) {
  c.field("firstKey", &PowerKeys::firstKey).field("buttons", &PowerKeys::buttons);
}

void PowerKeys::update() {
  // Time stops only under a panel, which covers the buttons the keys stand for.
  if (world().time().timeScale <= 0.0f) return;
  const Input& in = world().input();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int action = Input::Power1 + firstKey - 1 + static_cast<int>(i);
    if (action < Input::Power1 || action > Input::Power5) continue;
    if (in.pressed[static_cast<std::size_t>(action)] && buttons[i]) buttons[i]->click();
  }
}

}  // namespace sf
