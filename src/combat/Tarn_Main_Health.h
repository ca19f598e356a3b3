#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/signal.h"

namespace sf {

class Animator;
class Animation;
class AudioSource;
class Tarn_Shield;

// The health of a body that weapon markers damage: hurt and death reactions
// in random variants, timed removals at death, the "Death" message, and the
// blood at each damaging hit.
class Tarn_Main_Health final : public Component {
 public:
  int _health = 0;
  Ref<Animator> _hurtAnimator;
  Ref<Animation> _hurtLegacyAnimation;
  int _numberOfHurtAnimations = 0;
  Ref<SceneObject> Blood;
  Ref<AudioSource> SoundSource;
  int _numberOfHurtSounds = 0;
  std::string HurtSound1, HurtSound2, HurtSound3, HurtSound4, HurtSound5;
  int _numberOfDeathSounds = 0;
  std::string DeathSound1, DeathSound2, DeathSound3, DeathSound4, DeathSound5;
  bool _destroyOnDeath = false;
  float _destroyDelay = 0.0f;
  Ref<SceneObject> _SpawnOnDeath;
  Ref<Component> _destroyComponent1;
  float _destroyComp1Delay = 0.0f;
  Ref<Component> _destroyComponent2;
  float _destroyComp2Delay = 0.0f;
  Ref<Component> _destroyComponent3;
  float _destroyComp3Delay = 0.0f;
  Ref<Component> _destroyComponent4;
  float _destroyComp4Delay = 0.0f;
  Ref<Component> _destroyComponent5;
  float _destroyComp5Delay = 0.0f;
  Ref<SceneObject> _destroyObject1;
  float _destroyObj1Delay = 0.0f;
  Ref<SceneObject> _destroyObject2;
  float _destroyObj2Delay = 0.0f;
  Ref<SceneObject> _destroyObject3;
  float _destroyObj3Delay = 0.0f;
  Ref<SceneObject> _destroyObject4;
  float _destroyObj4Delay = 0.0f;
  Ref<SceneObject> _destroyObject5;
  float _destroyObj5Delay = 0.0f;
  Ref<SceneObject> _sendDeathMessage;
  int _numberOfDeathAnimations = 0;
  Ref<Animator> _deathAnimator;
  Ref<Animation> _deathLegacyAnimation;
  Ref<Tarn_Shield> _shield;
  Ref<SceneObject> _Blood_Instance;  // state
  int _HurtAnim_Randomisation = 0;   // state
  int _DeathAnim_Randomisation = 0;  // state
  int _HurtSound_Randomisation = 0;  // state: hurt and death sounds share it
  // Code only: each blow a living body takes, and where it landed (the hit
  // point of the Bloodflood before it, else the body's position).
  Signal<int, Vec3> damaged;

  void Bloodflood(Vec3 _prevMarkerPos, Vec3 _hitPos);
  void ApplyDamage(int _dmg);

  static void reflect(ClassBuilder<Tarn_Main_Health>& c);

 private:
  void hurt();
  void die();
  Vec3 hitPoint_{0.0f};
  bool hitPointSet_ = false;
  bool dead_ = false;
};

}  // namespace sf
