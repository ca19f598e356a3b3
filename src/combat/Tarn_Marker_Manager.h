#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;
class Animation;
class AudioSource;
class Tarn_Main_Health;
class Tarn_Marker;
class Tarn_Shield;

// Drives the markers of one weapon: each frame every marker casts along its
// path, and what the rays hit is sorted into bodies (damaged once per swing),
// shields (a block that spares the body and may stagger the attacker) and
// walls (sparks). A swing runs from EnableMarkers or ClearTargets to
// DisableMarkers.
class Tarn_Marker_Manager final : public Component {
 public:
  bool Instructions = false;
  Ref<SceneObject> _MarkersParent;
  std::string _targetTag = "Enemy";
  std::string _shieldTag = "Shield";
  int _damage = 1;
  int _damageType1 = 0, _damageType2 = 0, _damageType3 = 0, _damageType4 = 0, _damageType5 = 0;
  int _damageType6 = 0, _damageType7 = 0, _damageType8 = 0, _damageType9 = 0;
  bool ContinuousDamage = false;
  float ContinuousDamageInterval = 0.2f;
  float _ContinuousDamage_Timer = 0.0f;  // state
  Ref<SceneObject> Blood;
  bool HitFlesh = false;   // state, per frame
  bool HitWall = false;    // state, per frame
  bool HitShield = false;  // state, per frame
  std::vector<Ref<Tarn_Marker>> _markers;
  std::vector<Ref<SceneObject>> _Targets_Raw_Hit;  // state, per frame
  std::vector<Ref<SceneObject>> _Used_Targets;     // state, per swing
  std::vector<Ref<SceneObject>> _Shields_Hit;      // state, per swing
  std::vector<Vec3> _Blade_Direction;              // state, per frame
  std::vector<Vec3> _Blade_Startpoint;             // state, per frame
  std::vector<Vec3> _wallHitPositions;             // state, per frame
  bool _markersAreEnabled = false;
  Ref<SceneObject> _missSparks;                                      // state
  float dh = 0.0f;                                                   // state
  float ds1 = 0.0f, ds2 = 0.0f, ds3 = 0.0f, ds4 = 0.0f, ds5 = 0.0f;  // state
  float ds6 = 0.0f, ds7 = 0.0f, ds8 = 0.0f, ds9 = 0.0f;              // state
  Ref<Tarn_Main_Health> _Raw_Target_Instance;                        // state
  bool _startActivated = true;
  bool _AdvancedShieldDetection = true;
  Ref<SceneObject> _advShieldDetectionOrigin;
  std::string _advShieldDetectionSearch;
  Ref<AudioSource> SoundSource;
  int _numberOfWallHitSounds = 0;
  std::string WallHitSound1, WallHitSound2, WallHitSound3, WallHitSound4, WallHitSound5;
  int _numberOfTargetHitSounds = 0;
  std::string TargetHitSound1, TargetHitSound2, TargetHitSound3, TargetHitSound4, TargetHitSound5;
  int _numberOfShieldHitSounds = 0;
  std::string ShieldHitSound1, ShieldHitSound2, ShieldHitSound3, ShieldHitSound4, ShieldHitSound5;
  Ref<Animator> _staggerAnimator;
  Ref<Animation> _staggerLegacyAnimation;
  bool StaggerOnWallHit = false;
  bool StaggerOnShieldHit = false;
  Ref<SceneObject> _wallHitSparks;
  Ref<SceneObject> _sendStaggerMessage;
  bool _disableMarkersOnBlock = false;
  bool DisableMarkersOnObjectDisable = true;
  int sRoll = 0;  // state

  void created() override;
  void started() override;
  void update() override;
  void disabled() override;

  void EnableMarkers();
  void DisableMarkers();
  void ClearTargets();
  void SetDamage1() { _damage = _damageType1; }
  void SetDamage2() { _damage = _damageType2; }
  void SetDamage3() { _damage = _damageType3; }
  void SetDamage4() { _damage = _damageType4; }
  void SetDamage5() { _damage = _damageType5; }
  void SetDamage6() { _damage = _damageType6; }
  void SetDamage7() { _damage = _damageType7; }
  void SetDamage8() { _damage = _damageType8; }
  void SetDamage9() { _damage = _damageType9; }
  void Stagger();
  void CancelStagger();
  void PlayTargetHitSound();
  void PlayShieldHitSound();
  void PlayWallHitSound();

  static void reflect(ClassBuilder<Tarn_Marker_Manager>& c);

 private:
  void sortHit(SceneObject& t, const Tarn_Marker& marker);
  void shieldRule(SceneObject& t, const Tarn_Marker& marker);
  void bodyRule(SceneObject& t, const Tarn_Marker& marker);
  void wallRule(SceneObject& t, const Tarn_Marker& marker);
  bool shieldFaces(const Tarn_Shield& s);
  void shieldReactions();
  void wallAndShieldEffects();
  void bodyDamage();
  void spawnEffect(const Ref<SceneObject>& effect, Vec3 at, Ref<SceneObject>* keep);
  void resetSwing();
  void playHitSound(int count, const std::array<const std::string*, 5>& clips);
  void reportUnshielded(SceneObject& t);

  bool staggering_ = false;
  std::vector<RefBase> reported_;  // shield-tagged objects without a shield, logged once
};

}  // namespace sf
