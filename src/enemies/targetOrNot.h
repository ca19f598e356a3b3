#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Text;

// A practice figure: says "wrong kill" for a non-target and counts target
// kills toward "game completed", without the mission rules.
class targetOrNot final : public Component {
 public:
  bool amITarget = false;
  float enemiesToKill = 0.0f;
  Ref<Text> text;

  // Target kills, shared by every figure; starts from 0 with each scene, so
  // a replayed scene does not inherit the kills of the last one.
  float& enimiesKilled();

  void validateKill();
  void disableIt();

  static void reflect(ClassBuilder<targetOrNot>& c);
};

}  // namespace sf
