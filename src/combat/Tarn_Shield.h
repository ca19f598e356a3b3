#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;
class Animation;
class AudioSource;
class Collider;
class Tarn_Main_Health;

// A body's shield: its colliders block marker hits that come from the front
// (the spots tell front from back), the owner plays a block reaction, and
// the shield switches off when its owner dies.
class Tarn_Shield final : public Component {
 public:
  bool _Info = false;
  Ref<Tarn_Main_Health> _ParentHealth;
  Ref<SceneObject> _ShieldBackSpot;
  std::string RemotelyFindShieldBackSpot;
  Ref<SceneObject> _ShieldCenterSpot;
  Ref<SceneObject> _ShieldEdgeSpot1, _ShieldEdgeSpot2, _ShieldEdgeSpot3, _ShieldEdgeSpot4;
  Ref<SceneObject> _ShieldEdgeSpot5, _ShieldEdgeSpot6, _ShieldEdgeSpot7, _ShieldEdgeSpot8;
  int _numberOfBlockAnimations = 0;
  Ref<Animator> _BlockAnimator;
  Ref<Animation> _BlockLegacyAnimation;
  Ref<AudioSource> SoundSource;
  int _numberOfBlockSounds = 0;
  std::string BlockSound1, BlockSound2, BlockSound3, BlockSound4, BlockSound5;
  Ref<Collider> _shieldCollider1, _shieldCollider2, _shieldCollider3, _shieldCollider4, _shieldCollider5;
  bool DisableShieldOnDeath = false;
  int _BlockAnim_Randomisation = 0;   // state
  int _BlockSound_Randomisation = 0;  // state

  void started() override;
  void update() override;
  void BlockStagger();
  void EnableShieldCollider();
  void DisableShieldCollider();
  // The owner's health is set and above 0.
  bool ownerAlive() const;

  static void reflect(ClassBuilder<Tarn_Shield>& c);

 private:
  void switchColliders(bool on);
};

}  // namespace sf
