#include "powers/EnemyPower.h"

#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf::enemyPower {

Character* casterOf(const Component& power) { return power.object().getComponentInParent<Character>(); }

bool alive(const Ref<Character>& caster) {
  // No caster at all: a power standing on its own, always able.
  const Character* c = caster.get();
  return !c || (!c->isDead && c->currentHealth > 0.0f);
}

bool frozen(const Component& power) { return LocalClock::scaleFor(power.object()) <= 0.0f; }

void setVolume(Component& power, bool on) {
  if (Collider* v = power.object().getComponent<Collider>()) v->setEnabled(on);
}

}  // namespace sf::enemyPower
