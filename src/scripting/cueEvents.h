#pragma once

#include "platform/world.h"

namespace sf {

// An event that buttons, animation events or other events fire on request.
class cueEvents : public Component {
 public:
  SceneEvent activate;

  void callCueEvent();

  static void reflect(ClassBuilder<cueEvents>& c);
};

}  // namespace sf
