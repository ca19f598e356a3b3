/*
 * Fires the activate event on request, passing its own object as the argument.
 */
#include "scripting/cueEvents.h"

namespace sf {

void cueEvents::callCueEvent() { activate.invoke(&object()); }

void cueEvents::reflect(ClassBuilder<cueEvents>& c) {
  c.field("activate", &cueEvents::activate).op("callCueEvent", &cueEvents::callCueEvent);
}

}  // namespace sf
