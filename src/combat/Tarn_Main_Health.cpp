/*
 * Keeps a body's health and plays its reactions to damage. A blow normally arrives as two calls:
 * Bloodflood stores the hit point and spawns blood, then ApplyDamage lowers the health, emits
 * damaged and goes on to hurt() or die(). The stored hit point serves one ApplyDamage and is then
 * dropped. dead_ remembers that die() has been started, so that further blows to a corpse do not
 * repeat it, while a rise in health makes the body able to die again.
 */
#include "combat/Tarn_Main_Health.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "combat/Tarn_Shield.h"
#include "combat/marker_support.h"
#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/world.h"

namespace sf {

void Tarn_Main_Health::reflect(ClassBuilder<Tarn_Main_Health>& c) {
  using H = Tarn_Main_Health;
  // ApplyDamage is bound here but Bloodflood is not, so a blow that comes through the binding
  // alone reports the body's position as its hit point.
  c.field("_health", &H::_health)
      .field("_hurtAnimator", &H::_hurtAnimator)
      .field("_hurtLegacyAnimation", &H::_hurtLegacyAnimation)
      .field("_numberOfHurtAnimations", &H::_numberOfHurtAnimations)
      .field("Blood", &H::Blood)
      .field("SoundSource", &H::SoundSource)
      .field("_numberOfHurtSounds", &H::_numberOfHurtSounds)
      .field("HurtSound1", &H::HurtSound1)
      .field("HurtSound2", &H::HurtSound2)
      .field("HurtSound3", &H::HurtSound3)
      .field("HurtSound4", &H::HurtSound4)
      .field("HurtSound5", &H::HurtSound5)
      .field("_numberOfDeathSounds", &H::_numberOfDeathSounds)
      .field("DeathSound1", &H::DeathSound1)
      .field("DeathSound2", &H::DeathSound2)
      .field("DeathSound3", &H::DeathSound3)
      .field("DeathSound4", &H::DeathSound4)
      .field("DeathSound5", &H::DeathSound5)
      .field("_destroyOnDeath", &H::_destroyOnDeath)
      .field("_destroyDelay", &H::_destroyDelay)
      .field("_SpawnOnDeath", &H::_SpawnOnDeath)
      .field("_destroyComponent1", &H::_destroyComponent1)
      .field("_destroyComp1Delay", &H::_destroyComp1Delay)
      .field("_destroyComponent2", &H::_destroyComponent2)
      .field("_destroyComp2Delay", &H::_destroyComp2Delay)
      .field("_destroyComponent3", &H::_destroyComponent3)
      .field("_destroyComp3Delay", &H::_destroyComp3Delay)
      .field("_destroyComponent4", &H::_destroyComponent4)
      .field("_destroyComp4Delay", &H::_destroyComp4Delay)
      .field("_destroyComponent5", &H::_destroyComponent5)
      .field("_destroyComp5Delay", &H::_destroyComp5Delay)
      .field("_destroyObject1", &H::_destroyObject1)
      .field("_destroyObj1Delay", &H::_destroyObj1Delay)
      .field("_destroyObject2", &H::_destroyObject2)
      .field("_destroyObj2Delay", &H::_destroyObj2Delay)
      .field("_destroyObject3", &H::_destroyObject3)
      .field("_destroyObj3Delay", &H::_destroyObj3Delay)
      .field("_destroyObject4", &H::_destroyObject4)
      .field("_destroyObj4Delay", &H::_destroyObj4Delay)
      .field("_destroyObject5", &H::_destroyObject5)
      .field("_destroyObj5Delay", &H::_destroyObj5Delay)
      .field("_sendDeathMessage", &H::_sendDeathMessage)
      .field("_numberOfDeathAnimations", &H::_numberOfDeathAnimations)
      .field("_deathAnimator", &H::_deathAnimator)
      .field("_deathLegacyAnimation", &H::_deathLegacyAnimation)
      .field("_shield", &H::_shield)
      .field("_Blood_Instance", &H::_Blood_Instance)
      .field("_HurtAnim_Randomisation", &H::_HurtAnim_Randomisation)
      .field("_DeathAnim_Randomisation", &H::_DeathAnim_Randomisation)
      .field("_HurtSound_Randomisation", &H::_HurtSound_Randomisation)
      .op("ApplyDamage", &H::ApplyDamage);
}

// The hit point is stored before the early return, because ApplyDamage needs it even when there is
// no Blood template. Blood needs health above 0, so this call must come before the ApplyDamage of
// the same blow; after a fatal one it would spawn nothing.
void Tarn_Main_Health::Bloodflood(Vec3 _prevMarkerPos, Vec3 _hitPos) {
  hitPoint_ = _hitPos;
  hitPointSet_ = true;
  SceneObject* blood = Blood.get();
  if (!blood || _health <= 0) return;
  // The body's rotation is only a start, as lookAt replaces it. Its target mirrors the previous
  // marker position through the hit: from (0, 1, 0) with a hit at (1, 1, 0) the copy looks at (2,
  // 1, 0).
  SceneObject& copy = world().instantiate(*blood, _hitPos, transform().rotation());
  _Blood_Instance = &copy;
  // Faces along the blade's path, away from where the marker ended.
  copy.transform().lookAt(2.0f * _hitPos - _prevMarkerPos);
}

void Tarn_Main_Health::ApplyDamage(int _dmg) {
  // Dead once it has died and nothing has raised its health since; a body
  // left at 0 that never died dies at its first blow.
  const bool wasDead = dead_ && _health <= 0;
  // Wide arithmetic: no overflow for any pair of ints.
  const std::int64_t r = std::int64_t{_health} - std::int64_t{_dmg};
  // Health stays between 0 and the largest int. With 10 health, a blow of 15 gives r = -5 and
  // stores 0. A negative _dmg heals: 5 health and -3 give 8.
  _health = static_cast<int>(std::clamp<std::int64_t>(r, 0, std::numeric_limits<int>::max()));
  // The flag is cleared before the signal goes out, so a later blow without its own Bloodflood
  // falls back to the body's position instead of reusing an old point.
  const Vec3 at = hitPointSet_ ? hitPoint_ : transform().position();
  hitPointSet_ = false;
  // Listeners see the new _health, but hurt() or die() has not run yet. A blow of 0 is reported;
  // healing is not, though it still reaches hurt() below.
  if (!wasDead && _dmg >= 0) damaged.emit(_dmg, at);
  if (r >= 1) {
    dead_ = false;
    hurt();
    return;
  }
  // A corpse hit again spawns nothing and sends no second "Death".
  if (wasDead) return;
  // Set before die() runs, so that if a receiver of "Death" calls ApplyDamage on this body again,
  // wasDead is true and die() is not entered a second time.
  dead_ = true;
  die();
}

void Tarn_Main_Health::hurt() {
  Random& random = world().random();
  // The roll is kept in a field so that the variant last chosen can be read through reflection.
  _HurtAnim_Randomisation = rollVariant(random, _numberOfHurtAnimations);
  playVariant(_hurtAnimator, _hurtLegacyAnimation, kHurtStates, _HurtAnim_Randomisation);
  playVariantClip(random, SoundSource, _numberOfHurtSounds,
                  {&HurtSound1, &HurtSound2, &HurtSound3, &HurtSound4, &HurtSound5},
                  _HurtSound_Randomisation);
}

void Tarn_Main_Health::die() {
  World& w = world();
  // The replacement is placed while the body's transform is still at hand, before any removal is
  // requested.
  if (SceneObject* spawn = _SpawnOnDeath.get()) {
    w.instantiate(*spawn, transform().position(), transform().rotation());
  }
  // Each slot is paired with its own delay, and empty slots are skipped. A new slot needs a field,
  // a reflect entry and a row here.
  const std::pair<Ref<Component>*, float> components[] = {{&_destroyComponent1, _destroyComp1Delay},
                                                          {&_destroyComponent2, _destroyComp2Delay},
                                                          {&_destroyComponent3, _destroyComp3Delay},
                                                          {&_destroyComponent4, _destroyComp4Delay},
                                                          {&_destroyComponent5, _destroyComp5Delay}};
  for (const auto& [ref, delay] : components) {
    if (Component* c = ref->get()) w.destroy(*c, delay);
  }
  const std::pair<Ref<SceneObject>*, float> objects[] = {{&_destroyObject1, _destroyObj1Delay},
                                                         {&_destroyObject2, _destroyObj2Delay},
                                                         {&_destroyObject3, _destroyObj3Delay},
                                                         {&_destroyObject4, _destroyObj4Delay},
                                                         {&_destroyObject5, _destroyObj5Delay}};
  for (const auto& [ref, delay] : objects) {
    if (SceneObject* o = ref->get()) w.destroy(*o, delay);
  }
  if (SceneObject* target = _sendDeathMessage.get()) w.sendMessage(*target, "Death");
  Random& random = w.random();
  _DeathAnim_Randomisation = rollVariant(random, _numberOfDeathAnimations);
  playVariant(_deathAnimator, _deathLegacyAnimation, kDeathStates, _DeathAnim_Randomisation);
  // The roll goes into the field that hurt() also uses, so it overwrites the last hurt sound's
  // number.
  playVariantClip(random, SoundSource, _numberOfDeathSounds,
                  {&DeathSound1, &DeathSound2, &DeathSound3, &DeathSound4, &DeathSound5},
                  _HurtSound_Randomisation);
  // The body's own removal is requested last, after every step that still uses its fields and
  // transform.
  if (_destroyOnDeath) w.destroy(object(), _destroyDelay);
}

}  // namespace sf
