/*
 * Shows one of two character sets with its trigger at the start, then counts calls to counter and
 * plays the matching ending. The characterMenu preference decides both: 1 means the second set,
 * any other value the first.
 */
#include "enemies/ExtraLevelControl.h"

#include "platform/packages/CutscenePlayer.h"
#include "platform/prefs.h"

namespace sf {

bool ExtraLevelControl::secondSet() const { return world().prefs().getInt("characterMenu") == 1; }

void ExtraLevelControl::started() {
  const bool second = secondSet();
  setActive(second ? ExtraChar1 : ExtraChar2, false);
  setActive(second ? ExtraChar2 : ExtraChar1, true);
  setActive(second ? trigger2 : trigger1, true);
  setActive(second ? trigger1 : trigger2, false);
}

void ExtraLevelControl::counter() {
  ++count;
  // Equality, not "at least", plays the ending once: with 3 enemies the third call plays it and a
  // fourth does not.
  if (count == numbOfEnemies) gameoverFunc();
}

void ExtraLevelControl::gameoverFunc() {
  // The preference is read again here, not remembered from the start.
  const Ref<CutscenePlayer>& ending = secondSet() ? CutsceneObject2 : CutsceneObject1;
  if (ending) ending->play();
}

void ExtraLevelControl::reflect(ClassBuilder<ExtraLevelControl>& c) {
  c.field("ExtraChar1", &ExtraLevelControl::ExtraChar1)
      .field("ExtraChar2", &ExtraLevelControl::ExtraChar2)
      .field("count", &ExtraLevelControl::count)
      .field("numbOfEnemies", &ExtraLevelControl::numbOfEnemies)
      .field("CutsceneObject1", &ExtraLevelControl::CutsceneObject1)
      .field("CutsceneObject2", &ExtraLevelControl::CutsceneObject2)
      .field("trigger1", &ExtraLevelControl::trigger1)
      .field("trigger2", &ExtraLevelControl::trigger2)
      .op("counter", &ExtraLevelControl::counter)
      .op("gameoverFunc", &ExtraLevelControl::gameoverFunc);
}

}  // namespace sf
