/*
 * Sets a button's interactable flag when the player enters the trigger volume and clears it on
 * leaving, both through setUsable.
 */
#include "scripting/LockIconManager.h"

#include "platform/physics.h"
#include "platform/ui.h"

namespace sf {

void LockIconManager::setUsable(Collider& other, bool usable) {
  if (!LockICON || !other.object().compareTag("Player")) return;
  // An object without a Button component is passed over silently.
  if (auto* b = LockICON->getComponent<Button>()) b->interactable = usable;
}

// Only the player walks into these.
void LockIconManager::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

// Before the first crossing, this component leaves the button's state untouched.
void LockIconManager::triggerEnter(Collider& other) { setUsable(other, true); }

void LockIconManager::triggerExit(Collider& other) { setUsable(other, false); }

void LockIconManager::reflect(ClassBuilder<LockIconManager>& c) {
  c.field("LockICON", &LockIconManager::LockICON);
}

}  // namespace sf
