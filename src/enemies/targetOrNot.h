#pragma once

#include <vector>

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
  // Shared by every figure; starts from 0 with each scene.
  static float enimiesKilled;
  Ref<Text> text;

  void created() override;
  void validateKill();
  void disableIt();

  static void reflect(ClassBuilder<targetOrNot>& c);

 private:
  // The figures of the current scene; once all are gone a new scene began.
  static std::vector<RefBase> live_;
};

}  // namespace sf
