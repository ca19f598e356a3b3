#include "platform/packages/Character.h"

#include "platform/world.h"

namespace sf {

void Character::created() {}
void Character::update() { checkLife(); }
void Character::takeDamage(const DamageRecord& record, bool hitReaction) {}
void Character::reportMeleeHit(const MeleeHitRecord& record) {}
bool Character::spendStamina(float cost) { return true; }
void Character::playAnimation(std::string state) {}
void Character::recoil(int n) {}
void Character::restoreHealth() { currentHealth = maxHealth; }
void Character::kill() { currentHealth = 0.0f; }
void Character::checkLife() {}
void Character::die() {}
void Character::revive() {}
void Character::setBodyEnabled(bool on) {}
std::string Character::pickNumbered(const std::string& prefix, int count) { return prefix; }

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
      .field("isDead", &Character::isDead)
      .field("lastDamage", &Character::lastDamage)
      .field("lastMeleeHit", &Character::lastMeleeHit)
      .field("onDeath", &Character::onDeath)
      .field("onRevive", &Character::onRevive)
      .field("onDamageReceived", &Character::onDamageReceived)
      .field("onMeleeHit", &Character::onMeleeHit)
      .op("playAnimation", &Character::playAnimation)
      .op("recoil", &Character::recoil)
      .op("restoreHealth", &Character::restoreHealth)
      .op("kill", &Character::kill);
}

}  // namespace sf
