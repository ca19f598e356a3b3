/*
 * Switches a hint object on when the player enters the trigger volume and off when the player
 * leaves.
 */
#include "scripting/HintTrigger.h"

#include "platform/physics.h"

namespace sf {

// Only the player walks into these.
void HintTrigger::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void HintTrigger::triggerEnter(Collider& other) {
  // With no Hint set, nothing happens; the tag is tested here as well as in the filter.
  if (Hint && other.object().compareTag("Player")) Hint->setActive(true);
}

void HintTrigger::triggerExit(Collider& other) {
  if (Hint && other.object().compareTag("Player")) Hint->setActive(false);
}

void HintTrigger::reflect(ClassBuilder<HintTrigger>& c) { c.field("Hint", &HintTrigger::Hint); }

}  // namespace sf
