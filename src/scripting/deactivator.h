#pragma once

#include <vector>

#include "platform/world.h"

namespace sf {

// Switches its object off a while after each activation, optionally with
// further objects.
class deactivator : public Component {
 public:
  float deativateAfter = 0.0f;
  bool deactivateExtraObjects = false;
  std::vector<Ref<SceneObject>> extraObjectes;

  void enabled() override;
  void disableObject();

  static void reflect(ClassBuilder<deactivator>& c);
};

}  // namespace sf
