#pragma once

#include "platform/world.h"

namespace sf {

// A marker: the scene tells what a button or event stands for.
class functionCaller : public Component {
 public:
  enum functions { levelClear = 0, gameOver = 1, pause = 2 };

  functions functionToCall = levelClear;

  static void reflect(ClassBuilder<functionCaller>& c);
};

}  // namespace sf
