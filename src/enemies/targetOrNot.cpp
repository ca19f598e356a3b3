/*
 * Judges a kill by the figure's own amITarget flag: a non-target shows a message that is wiped
 * after 2 seconds, while a target adds to the scene's shared total and compares it with its own
 * enemiesToKill.
 */
#include "enemies/targetOrNot.h"

#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {
struct Kills {
  float count = 0.0f;
};
}  // namespace

void targetOrNot::reflect(ClassBuilder<targetOrNot>& c) {
  c.field("amITarget", &targetOrNot::amITarget)
      .field("enemiesToKill", &targetOrNot::enemiesToKill)
      .field("text", &targetOrNot::text)
      .op("validateKill", &targetOrNot::validateKill)
      .op("disableIt", &targetOrNot::disableIt);
}

float& targetOrNot::enimiesKilled() { return world().sceneState<Kills>().count; }

void targetOrNot::validateKill() {
  if (!amITarget) {
    if (text) text->text = "wrong kill";
    invoke(&targetOrNot::disableIt, 2.0f);
    return;
  }
  float& killed = enimiesKilled();
  killed += 1.0f;
  // The kill is counted even when no label is set.
  if (killed >= enemiesToKill && text) text->text = "game completed";
}

void targetOrNot::disableIt() {
  if (text) text->text.clear();
}

}  // namespace sf
