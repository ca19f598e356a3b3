#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/packages/DamageRecord.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"
#include "platform/signal.h"

namespace sf {

class LocalClock;
class Collider;

// Health and stamina of a player or AI character. Game code writes
// currentHealth directly; the character notices a value at or below 0 and dies
// by itself (death state, input and AI off, colliders off, onDeath), and
// notices a value raised above 0 after a death (idle state, colliders and AI
// back on, onRevive).
class Character final : public Component {
 public:
  float maxHealth = 100.0f;
  float currentHealth = 100.0f;
  float maxStamina = 100.0f;
  float currentStamina = 100.0f;
  float staminaRegenRate = 15.0f;  // per second
  float staminaRegenDelay = 1.0f;  // seconds after a spend before it regenerates
  bool invulnerable = false;
  // Animator states; a numbered prefix gets a random suffix 1..count.
  std::string idleState = "Idle";
  std::string deathState = "Death";
  int deathCount = 1;
  std::string hurtState = "Hurt";
  int hurtCount = 1;
  std::string blockHitState = "Block1";
  std::string recoilState = "recoil";  // recoil n plays "recoil<n>", falling back to hurt
  float blockDamageFactor = 0.0f;      // damage let through a block that faces the blow
  // A blow that takes at least this share of maxHealth is heavy; heavy
  // blows push the character back by knockBack metres.
  float heavyHitShare = 0.3f;
  float knockBack = 0.6f;
  // Sounds of the reactions, through the audio service; empty: silent.
  std::string hurtClip = "hurt";
  std::string deathClip = "death";
  std::string blockClip = "block";

  bool isDead = false;          // read only
  DamageRecord lastDamage;      // read only: the record of the last onDamageReceived
  MeleeHitRecord lastMeleeHit;  // read only: the record of the last onMeleeHit

  SceneEvent onDeath;           // carries the dead object
  SceneEvent onRevive;          // carries the revived object
  SceneEvent onDamageReceived;  // carries this object; record in lastDamage
  SceneEvent onMeleeHit;        // carries this object; record in lastMeleeHit
  SceneEvent onHeavyHit;        // after onDamageReceived, for a heavy blow
  Signal<const DamageRecord&> damageReceived;
  Signal<const MeleeHitRecord&> meleeHit;
  // Code only, for what shows the fight: bumped by every blow received.
  std::uint32_t blowsReceived = 0;

  // Applies a hit: lowers health (unless invulnerable or dead), plays the
  // reaction or recoil state when hitReaction, raises the events, and dies at once
  // when health reaches 0.
  void takeDamage(const DamageRecord& record, bool hitReaction);
  // A hit whose health loss was dealt elsewhere (a marker body kept in step
  // with this character): recorded and announced as takeDamage does, also
  // when invulnerable, since that only wards off the package's own weapons.
  void reportDamage(const DamageRecord& record);
  // Called by MeleeWeapon when this character's weapon connects.
  void reportMeleeHit(const MeleeHitRecord& record);
  // Pays stamina for an action; false (and nothing paid) when there is not enough.
  bool spendStamina(float cost);
  // Plays an animator state on this object (or a child's animator).
  void playAnimation(std::string state);
  // Recoil reaction number n (1..); also stops the AI briefly.
  void recoil(int n);
  // Sets health to the maximum (revives a dead character).
  void restoreHealth();
  // Sets health to 0 (the death follows).
  void kill();
  bool alive() const { return !isDead; }
  // Its guard is up and faces the blow (within about 75 degrees of its
  // facing): the blow is blocked.
  bool guarding(const DamageRecord& blow) const;

  void created() override;
  void update() override;
  static void reflect(ClassBuilder<Character>& c);

 private:
  CachedLookup<LocalClock> clock_;
  void checkLife();
  void received(const DamageRecord& record, bool blocked, float amount);
  void pushedBy(const SceneObject& attacker);
  void die();
  void revive();
  void setBodyEnabled(bool on);
  void sound(const std::string& clip);
  std::string pickNumbered(const std::string& prefix, int count);

  float sinceSpend_ = 100.0f;
  std::vector<RefBase> switchedOff_;  // colliders and controllers turned off by the death
};

}  // namespace sf
