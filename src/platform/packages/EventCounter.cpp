/*
 * Registers the counter for reflection; a reset called through its op zeroes `value` but leaves
 * `lastObject` as it was.
 */
#include "platform/packages/EventCounter.h"

#include "platform/scene_object.h"

namespace sf {

void EventCounter::reflect(ClassBuilder<EventCounter>& c) {
  c.field("value", &EventCounter::value)
      .field("lastObject", &EventCounter::lastObject)
      .op("count", &EventCounter::count)
      .op("countObject", &EventCounter::countObject)
      .op("reset", &EventCounter::reset);
}

}  // namespace sf
