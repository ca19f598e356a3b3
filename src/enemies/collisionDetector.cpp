/*
 * Switches two lists of objects when something tagged tagName enters the trigger, each list only
 * if its own flag is set. Deactivation runs first, so with both flags on an object in both lists
 * ends up active. Empty list entries are skipped.
 */
#include "enemies/collisionDetector.h"

#include "platform/physics.h"

namespace sf {

void collisionDetector::triggerFilter(TriggerFilter& filter) const { filter.tag(tagName); }

void collisionDetector::triggerEnter(Collider& other) {
  if (!other.object().compareTag(tagName)) return;
  if (isObjectsToBeDeactivated) {
    for (const Ref<SceneObject>& o : objectsToBeDeactivated) {
      if (o) o->setActive(false);
    }
  }
  if (isObjectsToBeActivated) {
    for (const Ref<SceneObject>& o : objectsToBeActivated) {
      if (o) o->setActive(true);
    }
    // The event belongs to the activation branch: callCueEvent has no effect unless
    // isObjectsToBeActivated is set too. It receives the object that entered.
    if (callCueEvent) activatedEvent.invoke(&other.object());
  }
}

void collisionDetector::reflect(ClassBuilder<collisionDetector>& c) {
  c.field("tagName", &collisionDetector::tagName)
      .field("isObjectsToBeDeactivated", &collisionDetector::isObjectsToBeDeactivated)
      .field("objectsToBeDeactivated", &collisionDetector::objectsToBeDeactivated)
      .field("isObjectsToBeActivated", &collisionDetector::isObjectsToBeActivated)
      .field("objectsToBeActivated", &collisionDetector::objectsToBeActivated)
      .field("callCueEvent", &collisionDetector::callCueEvent)
      .field("activatedEvent", &collisionDetector::activatedEvent);
}

}  // namespace sf
