/*
 * Keeps a character's health, stamina and life, and turns blows into damage, events, sounds and
 * reactions. takeDamage lowers the health, reports through received, then kills or plays a
 * reaction. Health is the source of truth for life: checkLife compares it with isDead in each
 * update, so a plain write to currentHealth can kill or revive. Death switches off the controlling
 * components and colliders and remembers them in switchedOff_, and a revival switches exactly
 * those on again. This component is not among them, so its update goes on and can notice the
 * revival.
 */
#include "platform/packages/Character.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Companion.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/packages/PlayerController.h"
#include "platform/packages/RangedWeapon.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

namespace {
// Records a component only if it was enabled, so a revival does not switch on something that was
// already off before the death.
template <class T>
void switchOff(SceneObject& o, std::vector<RefBase>& out) {
  if (T* c = o.getComponent<T>(); c && c->isEnabled()) {
    c->setEnabled(false);
    RefBase r;
    r.assign(c);
    out.push_back(r);
  }
}
}  // namespace

void Character::created() { switchedOff_.reserve(16); }

void Character::update() {
  checkLife();
  if (isDead) return;
  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  sinceSpend_ += dt;
  // Stamina refills only after staminaRegenDelay without spending; spendStamina sets the clock
  // back to 0.
  if (sinceSpend_ >= staminaRegenDelay && currentStamina < maxStamina) {
    currentStamina = std::min(maxStamina, currentStamina + staminaRegenRate * dt);
  }
}

void Character::checkLife() {
  if (!isDead && currentHealth <= 0.0f) {
    die();
  } else if (isDead && currentHealth > 0.0f) {
    revive();
  }
}

// The order matters: health drops first, then listeners run, then death or a reaction follows. An
// attacker is the character that owns the sender, or the sender itself if it has none. The sounds
// play even with hitReaction false; that flag holds back the animations alone.
void Character::takeDamage(const DamageRecord& record, bool hitReaction) {
  if (isDead || invulnerable) return;
  // Our own weapon's sweep must never hurt us.
  SceneObject* attacker = nullptr;
  if (SceneObject* s = record.sender.get()) {
    Character* ac = s->getComponentInParent<Character>();
    attacker = ac ? &ac->object() : s;
    if (ac == this) return;
  }
  float amount = static_cast<float>(record.damageValue);
  bool blocked = false;
  if (guarding(record)) {
    amount *= blockDamageFactor;
    blocked = true;
  }
  // Never below 0: what shows a health shows no debt.
  currentHealth = std::max(currentHealth - amount, std::min(currentHealth, 0.0f));
  // Listeners see the lowered health while isDead is still false. One that raises the health above
  // 0 here prevents the death below.
  received(record, blocked, amount);
  if (isDead) return;  // a listener may have killed us already
  if (auto* ai = object().getComponent<AICharacter>(); ai && attacker) ai->attackedBy(attacker);
  // A killing blow is marked heavy too, so the health check keeps the dying from being pushed.
  if (lastDamage.heavy && !blocked && attacker && currentHealth > 0.0f) pushedBy(*attacker);
  if (currentHealth <= 0.0f) {
    die();
    return;
  }
  if (blocked) {
    sound(blockClip);
  } else if (amount > 0.0f) {
    sound(hurtClip);
  }
  if (!hitReaction) return;
  // First match wins: a block, then a recoil number, then a set hurt number, then a random hurt. A
  // reactionID of 2 plays hurtState with "2" added.
  if (blocked) {
    playAnimation(blockHitState);
  } else if (record.recoilID > 0) {
    recoil(record.recoilID);
  } else if (record.reactionID > 0) {
    playAnimation(hurtState + std::to_string(record.reactionID));
  } else {
    playAnimation(pickNumbered(hurtState, hurtCount));
  }
}

// Compares the facing with the direction to the attacker on the ground plane. An attacker 60
// degrees off the front gives 0.5 and is blocked; one straight to the side gives 0 and gets
// through.
bool Character::guarding(const DamageRecord& blow) const {
  const auto* melee = object().getComponent<MeleeInput>();
  if (!melee || !melee->isBlocking) return false;
  // The raised blade covers the front; a blow from behind or the flank gets through.
  constexpr float kGuardArcCos = 0.25f;  // about 75 degrees either side
  const SceneObject* sender = blow.sender.get();
  const Character* by = sender ? sender->getComponentInParent<Character>() : nullptr;
  // The attacker's body is preferred to the sender, which may be a weapon in mid-swing; without a
  // sender the hit position has to do.
  Vec3 from = (by       ? by->transform().position()
               : sender ? sender->transform().position()
                        : blow.hitPosition) -
              transform().position();
  from.y = 0.0f;
  if (glm::length(from) < 1e-3f) return true;  // nothing tells where it came from
  Vec3 facing = transform().forward();
  facing.y = 0.0f;
  if (glm::length(facing) < 1e-3f) return true;
  return glm::dot(glm::normalize(facing), glm::normalize(from)) >= kGuardArcCos;
}

// Records and announces a blow without lowering health or playing a reaction, and it does not look
// at invulnerable.
void Character::reportDamage(const DamageRecord& record) {
  if (!isDead) received(record, false, static_cast<float>(record.damageValue));
}

// Fills lastDamage before the events go out, so listeners can read it from the character. A blow
// that was not blocked is heavy if flagged so, if health is at 0 or below, or by size: with a
// share of 0.3 and 100 maxHealth, from 30 damage up.
void Character::received(const DamageRecord& record, bool blocked, float amount) {
  lastDamage = record;
  lastDamage.blocked = blocked;
  lastDamage.heavy = !blocked && (record.heavy || currentHealth <= 0.0f ||
                                  (amount > 0.0f && amount >= heavyHitShare * maxHealth));
  ++blowsReceived;
  damageReceived.emit(lastDamage);
  onDamageReceived.invoke(&object());
  if (lastDamage.heavy && !isDead) onHeavyHit.invoke(&object());
}

// Pushes straight away from the attacker over the ground, knockBack long in total. When both stand
// on one spot there is no direction, so there is no push.
void Character::pushedBy(const SceneObject& attacker) {
  Vec3 away = transform().position() - attacker.transform().position();
  away.y = 0.0f;
  const float len = glm::length(away);
  if (len < 1e-4f || knockBack <= 0.0f) return;
  if (auto* ai = object().getComponent<AICharacter>()) ai->knockBack(away / len * knockBack);
  if (auto* pc = object().getComponent<PlayerController>()) pc->knockBack(away / len * knockBack);
}

void Character::reportMeleeHit(const MeleeHitRecord& record) {
  lastMeleeHit = record;
  meleeHit.emit(record);
  onMeleeHit.invoke(&object());
}

// All or nothing: with 5 left, a cost of 10 returns false and takes nothing. A free action
// succeeds without restarting the regeneration delay.
bool Character::spendStamina(float cost) {
  if (cost <= 0.0f) return true;
  if (currentStamina < cost) return false;
  currentStamina -= cost;
  sinceSpend_ = 0.0f;
  return true;
}

// An empty name or a state the animator lacks is skipped silently, so optional states need no
// check by the caller.
void Character::playAnimation(std::string state) {
  Animator* a = object().getComponentInChildren<Animator>();
  if (a && !state.empty() && a->hasState(state)) a->play(state);
}

void Character::recoil(int n) {
  if (isDead) return;
  // The brain has to stop its attack and give back its token as well, so it handles the whole
  // recoil, animation included.
  if (auto* ai = object().getComponent<AICharacter>()) {
    ai->recoil(n);
    return;
  }
  Animator* a = object().getComponentInChildren<Animator>();
  std::string state = recoilState + std::to_string(n);
  if (a && a->hasState(state)) {
    a->play(state);
  } else {
    playAnimation(pickNumbered(hurtState, hurtCount));
  }
}

// This and kill write the number alone; dying or reviving follows when checkLife next runs. kill
// therefore works on an invulnerable character too.
void Character::restoreHealth() { currentHealth = maxHealth; }
void Character::kill() { currentHealth = 0.0f; }

void Character::sound(const std::string& clip) {
  if (!clip.empty()) world().audio().play(clip, 1.0f, false);
}

// isDead is set first, so the components being switched off and the onDeath listeners already find
// a dead character, and further damage is ignored. Listeners run last, when the body is off.
void Character::die() {
  isDead = true;
  sound(deathClip);
  playAnimation(pickNumbered(deathState, deathCount));
  setBodyEnabled(false);
  onDeath.invoke(&object());
}

// Leaves the health as it is: checkLife comes here because it is already above 0.
void Character::revive() {
  isDead = false;
  setBodyEnabled(true);
  playAnimation(idleState);
  onRevive.invoke(&object());
}

// Switching off twice adds no duplicates, since what is already off is skipped. Entries are
// references, so a component destroyed in the meantime is passed over on revival.
void Character::setBodyEnabled(bool on) {
  if (on) {
    for (RefBase& r : switchedOff_) {
      // The cast holds because the list is filled with components and colliders alone.
      if (auto* c = static_cast<Component*>(r.object())) c->setEnabled(true);
    }
    switchedOff_.clear();
    return;
  }
  std::vector<MeleeWeapon*> weapons;
  object().getComponentsInChildren(weapons);
  // Close the windows first, so that a character dying in mid-swing does not leave its weapon
  // hitting.
  for (MeleeWeapon* w : weapons) w->closeHitWindow();
  switchOff<PlayerController>(object(), switchedOff_);
  switchOff<MeleeInput>(object(), switchedOff_);
  switchOff<AICharacter>(object(), switchedOff_);
  switchOff<Companion>(object(), switchedOff_);
  switchOff<RangedWeapon>(object(), switchedOff_);
  std::vector<Collider*> colliders;
  object().getComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (!c->isEnabled()) continue;
    c->setEnabled(false);
    RefBase r;
    r.assign(c);
    switchedOff_.push_back(r);
  }
}

// Counts below 1 are taken as 1, and a count of 1 gives the prefix with "1" without drawing a
// random number.
std::string Character::pickNumbered(const std::string& prefix, int count) {
  if (count < 1) count = 1;
  int n = count == 1 ? 1 : world().random().range(1, count + 1);
  return prefix + std::to_string(n);
}

void Character::reflect(ClassBuilder<Character>& c) {
  c.field("maxHealth", &Character::maxHealth)
      .field("currentHealth", &Character::currentHealth)
      .field("maxStamina", &Character::maxStamina)
      .field("currentStamina", &Character::currentStamina)
      .field("staminaRegenRate", &Character::staminaRegenRate)
      .field("staminaRegenDelay", &Character::staminaRegenDelay)
      .field("invulnerable", &Character::invulnerable)
      .field("idleState", &Character::idleState)
      .field("deathState", &Character::deathState)
      .field("deathCount", &Character::deathCount)
      .field("hurtState", &Character::hurtState)
      .field("hurtCount", &Character::hurtCount)
      .field("blockHitState", &Character::blockHitState)
      .field("recoilState", &Character::recoilState)
      .field("blockDamageFactor", &Character::blockDamageFactor)
      .field("heavyHitShare", &Character::heavyHitShare)
      .field("knockBack", &Character::knockBack)
      .field("hurtClip", &Character::hurtClip)
      .field("deathClip", &Character::deathClip)
      .field("blockClip", &Character::blockClip)
      .field("isDead", &Character::isDead)
      .field("lastDamage", &Character::lastDamage)
      .field("lastMeleeHit", &Character::lastMeleeHit)
      .field("onDeath", &Character::onDeath)
      .field("onRevive", &Character::onRevive)
      .field("onDamageReceived", &Character::onDamageReceived)
      .field("onMeleeHit", &Character::onMeleeHit)
      .field("onHeavyHit", &Character::onHeavyHit)
      .op("playAnimation", &Character::playAnimation)
      .op("recoil", &Character::recoil)
      .op("restoreHealth", &Character::restoreHealth)
      .op("kill", &Character::kill);
}

}  // namespace sf
