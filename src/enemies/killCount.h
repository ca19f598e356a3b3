#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Text;

// A label counting the remaining enemies down.
class killCount final : public Component {
 public:
  float numberOfEnemies = 0.0f;
  Ref<Text> textToShowCount;

  void started() override;
  void killCountFunction();

  static void reflect(ClassBuilder<killCount>& c);

 private:
  void showCount();
};

}  // namespace sf
