/*
 * Shows or hides its children by the level's mode each time it is enabled, then fills two labels
 * from the saved counts. Only the children are switched, so the object itself stays active. A
 * scene without a levelController counts as not survival.
 */
#include "enemies/survivalScore.h"

#include <string>

#include "level/levelController.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

void survivalScore::reflect(ClassBuilder<survivalScore>& c) {
  c.field("killsText", &survivalScore::killsText).field("bestText", &survivalScore::bestText);
}

void survivalScore::enabled() {
  const levelController* rules = world().findObjectOfType<levelController>();
  const bool survival = rules && rules->isSurvivalMode;
  for (SceneObject* child : object().children()) child->setActive(survival);
  if (!survival) return;
  const Prefs& prefs = world().prefs();
  if (killsText) killsText->text = std::to_string(prefs.getInt(keys::KillsCount));
  if (bestText) bestText->text = std::to_string(prefs.getInt(keys::HighKillsCount));
}

}  // namespace sf
