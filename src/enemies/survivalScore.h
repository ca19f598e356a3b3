#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Text;

// The run's kills and the best on an end panel: shown, each time the panel
// opens, only in a survival level; hidden (its children) elsewhere.
class survivalScore final : public Component {
 public:
  Ref<Text> killsText;
  Ref<Text> bestText;

  void enabled() override;

  static void reflect(ClassBuilder<survivalScore>& c);
};

}  // namespace sf
