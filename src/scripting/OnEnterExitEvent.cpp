/*
 * Watches a trigger volume for one tag and invokes a separate event for entering and for leaving.
 */
#include "scripting/OnEnterExitEvent.h"

#include "platform/physics.h"

namespace sf {

// The filter and both handlers read the same field, so they agree on the tag.
void OnEnterExitEvent::triggerFilter(TriggerFilter& filter) const { filter.tag(tagToDetect); }

void OnEnterExitEvent::triggerEnter(Collider& other) {
  // The argument is the object that entered, not the one carrying this component.
  if (other.object().compareTag(tagToDetect)) onEnter.invoke(&other.object());
}

void OnEnterExitEvent::triggerExit(Collider& other) {
  if (other.object().compareTag(tagToDetect)) onExit.invoke(&other.object());
}

void OnEnterExitEvent::reflect(ClassBuilder<OnEnterExitEvent>& c) {
  c.field("onEnter", &OnEnterExitEvent::onEnter)
      .field("onExit", &OnEnterExitEvent::onExit)
      .field("tagToDetect", &OnEnterExitEvent::tagToDetect);
}

}  // namespace sf
