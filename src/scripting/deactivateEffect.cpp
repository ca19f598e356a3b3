/*
 * Each enabling schedules a call 10 seconds later that deactivates the object and unpauses the
 * LocalClock on its parent.
 */
#include "scripting/deactivateEffect.h"

#include "platform/packages/LocalClock.h"

namespace sf {

void deactivateEffect::enabled() { invoke(&deactivateEffect::deactivateEffectFunc, 10.0f); }

void deactivateEffect::deactivateEffectFunc() {
  object().setActive(false);
  SceneObject* parent = object().parent();
  // Only the direct parent is searched; a root object has none and ends in the warning.
  LocalClock* clock = parent ? parent->getComponent<LocalClock>() : nullptr;
  if (clock) {
    clock->paused = false;
  } else {
    warn("no LocalClock on its parent");
  }
}

void deactivateEffect::reflect(ClassBuilder<deactivateEffect>& c) {
  c.op("deactivateEffectFunc", &deactivateEffect::deactivateEffectFunc);
}

}  // namespace sf
