#pragma once

#include "platform/world.h"

namespace sf {

class levelController;

// The goal of a reach-the-destination mission.
class destination : public Component {
 public:
  Ref<levelController> levelManager;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<destination>& c);
};

}  // namespace sf
