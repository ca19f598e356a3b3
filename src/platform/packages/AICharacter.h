#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/packages/CharacterMotor.h"
#include "platform/packages/WaypointArea.h"
#include "platform/reflect.h"

namespace sf {

class LocalClock;
class TargetProvider;
class Character;
class Animator;

// An enemy's brain: patrols its waypoint area (which may be replaced at any
// time), asks its target provider for the nearest target of its tags, chases
// it and attacks in range with melee states whose animation events open and
// close its weapon's hit window. Hits make it recoil. Starts working whenever
// its object becomes active; stops while its character is dead.
// Animator states "Idle", "Walk", "Run", the attack states, "recoil<n>".
class AICharacter final : public Component {
 public:
  enum class State { Idle, Patrol, Chase, Attack, Recoil, Dead };

  Ref<WaypointArea> waypointArea;
  Ref<SceneObject> sensor;  // object carrying the TargetProvider; empty: own object, then children
  std::vector<std::string> tagsToDetect{"Player"};
  float detectionRange = 10.0f;
  float attackRange = 1.6f;
  float walkSpeed = 1.5f;
  float chaseSpeed = 3.5f;
  float turnSpeed = 360.0f;
  float attackCooldown = 1.5f;
  float recoilDuration = 0.6f;
  float waypointTolerance = 0.4f;
  std::vector<std::string> attackStates{"Attack1"};
  Ref<SceneObject> weapon;  // object with the MeleeWeapon; empty: first in children
  float capsuleRadius = 0.4f;
  float capsuleHeight = 1.8f;
  int groundMask = -1;

  State state = State::Idle;  // read only
  Ref<SceneObject> target;    // read only: the current target
  int waypointIndex = 0;      // read only
  int attacksStarted = 0;     // read only

  // Recoil reaction number n: stops briefly and plays "recoil<n>".
  void recoil(int n);
  // Attacked by `attacker`: make it detectable and turn on it.
  void attackedBy(SceneObject* attacker);
  // Animation events.
  void openHitWindow();
  void closeHitWindow();
  void attackEnd();

  TargetProvider* targetProvider() const;

  void enabled() override;
  void disabled() override;
  void update() override;
  static void reflect(ClassBuilder<AICharacter>& c);

 private:
  CachedLookup<LocalClock> clock_;
  CachedLookup<Character> targetCharacter_;
  const SceneObject* targetLookedUp_ = nullptr;
  enum class Locomotion { None, Idle, Walk, Run };
  void initProvider();
  // Finds the character and animator (at enable, or when this object's
  // components change) and the ids of the states played every frame.
  void resolveParts();
  void resolveStates();
  void moveTowards(Vec3 goal, float speed, float dt);
  void playLocomotion(Locomotion l);

  CharacterMotor motor_;
  Ref<Character> character_;
  Ref<Animator> animator_;
  std::uint32_t partsFor_ = ~0u;   // this object's components version
  std::uint32_t statesFor_ = ~0u;  // the animator's controller generation
  int idleState_ = -1, walkState_ = -1, runState_ = -1;
  std::vector<int> attackStateIds_;
  TargetProvider* provider_ = nullptr;
  RefBase providerOwner_;
  const WaypointArea* lastArea_ = nullptr;
  int direction_ = 1;
  float wait_ = 0.0f;
  float cooldown_ = 0.0f;
  float stateTime_ = 0.0f;
  Locomotion locomotion_ = Locomotion::None;
};

}  // namespace sf
