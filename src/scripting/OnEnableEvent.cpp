/*
 * Invokes its scene event with its own object as the argument, then logs a line.
 */
#include "scripting/OnEnableEvent.h"

namespace sf {

void OnEnableEvent::enabled() {
  onEnableEvent.invoke(&object());
  world().log().info("calling on enable event ");
}

void OnEnableEvent::reflect(ClassBuilder<OnEnableEvent>& c) {
  c.field("onEnableEvent", &OnEnableEvent::onEnableEvent);
}

}  // namespace sf
