/*
 * Takes one off the number on each killCountFunction() call and rewrites the label, which may be
 * left unset.
 */
#include "enemies/killCount.h"

#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

void killCount::reflect(ClassBuilder<killCount>& c) {
  c.field("numberOfEnemies", &killCount::numberOfEnemies)
      .field("textToShowCount", &killCount::textToShowCount)
      .op("killCountFunction", &killCount::killCountFunction);
}

void killCount::started() { showCount(); }

void killCount::killCountFunction() {
  numberOfEnemies -= 1.0f;
  showCount();
}

void killCount::showCount() {
  // The number is a float, and std::to_string would print 4 as 4.000000.
  if (textToShowCount) textToShowCount->text = shortestDecimal(numberOfEnemies);
}

}  // namespace sf
