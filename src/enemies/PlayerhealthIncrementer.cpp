#include "enemies/PlayerhealthIncrementer.h"

#include "platform/packages/Character.h"
#include "platform/physics.h"

namespace sf {

void PlayerhealthIncrementer::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void PlayerhealthIncrementer::triggerEnter(Collider& other) {
  // Destruction waits for the end of the frame: without the flag a second
  // collider of the player in the same frame would heal again.
  if (used_ || !other.object().compareTag("Player")) return;
  Character* ch = other.object().getComponent<Character>();
  if (!ch) {
    warn(other.object().path() + " carries no character");
    return;
  }
  used_ = true;
  ch->currentHealth += static_cast<float>(healthValue);
  if (ch->currentHealth > ch->maxHealth) ch->currentHealth = ch->maxHealth;
  world().destroy(object());
}

void PlayerhealthIncrementer::reflect(ClassBuilder<PlayerhealthIncrementer>& c) {
  c.field("healthValue", &PlayerhealthIncrementer::healthValue);
}

}  // namespace sf
