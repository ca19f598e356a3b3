#pragma once

#include "platform/world.h"

namespace sf {

// Hands an object (usually a camera) over to this object some time after start.
class ChangeParent : public Component {
 public:
  Ref<SceneObject> cam1;

  void started() override;
  void funcToCall();

  static void reflect(ClassBuilder<ChangeParent>& c);
};

}  // namespace sf
