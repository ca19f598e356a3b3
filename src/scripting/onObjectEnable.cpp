/*
 * Forwards the enabled and disabled callbacks to two scene events, handing each the object it sits
 * on.
 */
#include "scripting/onObjectEnable.h"

namespace sf {

void onObjectEnable::enabled() { onEnable.invoke(&object()); }

void onObjectEnable::disabled() { onDisable.invoke(&object()); }

void onObjectEnable::reflect(ClassBuilder<onObjectEnable>& c) {
  c.field("onEnable", &onObjectEnable::onEnable).field("onDisable", &onObjectEnable::onDisable);
}

}  // namespace sf
