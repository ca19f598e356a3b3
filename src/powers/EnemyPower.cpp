#include "powers/EnemyPower.h"

#include "platform/animator.h"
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

bool startWindUp(Component& power, const Collider& other, const std::string& tag,
                 const Ref<Character>& caster, const Ref<Animator>& anim, const char* windUp, bool& busy) {
  // Two colliders may enter in one step; a dead or frozen enemy casts nothing.
  if (!other.object().compareTag(tag) || busy || !alive(caster) || frozen(power)) return false;
  busy = true;
  if (anim) anim->setBool(windUp, true);
  setVolume(power, false);
  return true;
}

bool endWindUp(const Component& power, const Ref<Character>& caster, const Ref<Animator>& anim,
               const char* windUp) {
  if (anim) anim->setBool(windUp, false);
  return alive(caster) && !frozen(power);
}

}  // namespace sf::enemyPower
