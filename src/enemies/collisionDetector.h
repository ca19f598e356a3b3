#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace sf {

// A switch set off by an object of a chosen tag: objects off, objects on,
// then an event.
class collisionDetector : public Component {
 public:
  std::string tagName;
  bool isObjectsToBeDeactivated = false;
  std::vector<Ref<SceneObject>> objectsToBeDeactivated;
  bool isObjectsToBeActivated = false;
  std::vector<Ref<SceneObject>> objectsToBeActivated;
  bool callCueEvent = false;
  SceneEvent activatedEvent;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<collisionDetector>& c);
};

}  // namespace sf
