/*
 * Counts kills toward a goal and fires the bound event delayTime seconds after it is reached.
 * Separately, it can store trainingMode as 1 in the preferences.
 */
#include "enemies/trainingLevel.h"

#include "platform/prefs.h"

namespace sf {

void trainingLevel::enemyIsKilled() {
  ++count;
  // The test follows the increment, so with a goal of 3 the third kill schedules the event.
  if (count >= numberOfEnemiesToKill) invoke(&trainingLevel::callEvent, delayTime);
}

void trainingLevel::callEvent() { objectiveComplete.invoke(&object()); }

void trainingLevel::activateStoryMode() { world().prefs().setInt("trainingMode", 1); }

void trainingLevel::reflect(ClassBuilder<trainingLevel>& c) {
  c.field("numberOfEnemiesToKill", &trainingLevel::numberOfEnemiesToKill)
      .field("count", &trainingLevel::count)
      .field("delayTime", &trainingLevel::delayTime)
      .field("objectiveComplete", &trainingLevel::objectiveComplete)
      .op("enemyIsKilled", &trainingLevel::enemyIsKilled)
      .op("callEvent", &trainingLevel::callEvent)
      .op("activateStoryMode", &trainingLevel::activateStoryMode);
}

}  // namespace sf
