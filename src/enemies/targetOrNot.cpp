#include "enemies/targetOrNot.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

float targetOrNot::enimiesKilled = 0.0f;
std::vector<RefBase> targetOrNot::live_;

void targetOrNot::reflect(ClassBuilder<targetOrNot>& c) {
  c.field("amITarget", &targetOrNot::amITarget)
      .field("enemiesToKill", &targetOrNot::enemiesToKill)
      .field("text", &targetOrNot::text)
      .op("validateKill", &targetOrNot::validateKill)
      .op("disableIt", &targetOrNot::disableIt);
}

void targetOrNot::created() {
  std::erase_if(live_, [](const RefBase& r) { return r.object() == nullptr; });
  // A replayed scene must not inherit the kills of the last one.
  if (live_.empty()) enimiesKilled = 0.0f;
  RefBase self;
  self.assign(this);
  live_.push_back(std::move(self));
}

void targetOrNot::validateKill() {
  if (!amITarget) {
    if (text) text->text = "wrong kill";
    invoke("disableIt", 2.0f);
    return;
  }
  enimiesKilled += 1.0f;
  if (enimiesKilled >= enemiesToKill && text) text->text = "game completed";
}

void targetOrNot::disableIt() {
  if (text) text->text.clear();
}

}  // namespace sf
