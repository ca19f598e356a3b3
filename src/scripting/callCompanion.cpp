/*
 * Calls findPlayer on its companion at each enabling; an empty reference is skipped.
 */
#include "scripting/callCompanion.h"

#include "platform/packages/Companion.h"

namespace sf {

void callCompanion::enabled() {
  if (_companion) _companion->findPlayer();
}

void callCompanion::reflect(ClassBuilder<callCompanion>& c) {
  c.field("_companion", &callCompanion::_companion);
}

}  // namespace sf
