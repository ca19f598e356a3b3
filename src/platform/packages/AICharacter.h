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
// time), asks its target provider for the nearest target of its tags and
// hunts it while it lives within huntRange, also after a revival. In range it
// winds up (the wind-up state, for windUpTime) before each strike, so the
// player can read it and answer; then it plays the attack, whose animation
// events open and close its weapon's hit window. At most maxAttackers of the
// brains that hunt one target strike it at a time (they take turns by an
// attack token); the others circle it at circleDistance. Hits make it recoil;
// heavy ones push it back. Starts working whenever its object becomes active;
// stops while its character is dead.
// Animator states "Idle", "Walk", "Run", the attack states, "recoil<n>", and
// for attack "Attack<n>" the wind-up "<windUpState><n>" or else "<windUpState>".
class AICharacter final : public Component {
 public:
  enum class State { Idle, Patrol, Chase, Attack, Recoil, Dead, WindUp, Circle };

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
  std::string windUpState = "WindUp";
  float windUpTime = 0.45f;     // seconds from the wind-up to the strike
  float huntRange = 40.0f;      // a found target is followed while this near
  int maxAttackers = 2;         // of the brains hunting one target, how many strike at once
  float circleDistance = 3.2f;  // kept by those waiting their turn
  float circleSpeed = 1.4f;
  float knockBackTime = 0.25f;  // seconds a push takes
  Ref<SceneObject> weapon;      // object with the MeleeWeapon; empty: first in children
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
  // Pushed by a heavy blow: slides by `push` (horizontal) over knockBackTime.
  void knockBack(Vec3 push);
  // Animation events.
  void openHitWindow();
  void closeHitWindow();
  void attackEnd();

  TargetProvider* targetProvider() const;

  void enabled() override;
  void disabled() override;
  void destroyed() override;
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
  // Moves by `velocity` while turning to face `face`.
  void strafe(Vec3 velocity, Vec3 face, float dt);
  void faceTowards(Vec3 point, float dt);
  void playLocomotion(Locomotion l);
  // The attack token on the current target: taken before a wind-up, given
  // back when the strike ends or is broken off.
  bool takeToken(const SceneObject& t);
  void dropToken();
  bool tokensTaken(const SceneObject& t) const;
  void fight(SceneObject& t, float dist, float dt);
  void beginWindUp();
  void strike();
  void breakOff();
  // Its animator plays something else than its own moves: a hurt, a stagger.
  bool reacting() const;

  CharacterMotor motor_;
  Ref<Character> character_;
  Ref<Animator> animator_;
  std::uint32_t partsFor_ = ~0u;   // this object's components version
  std::uint32_t statesFor_ = ~0u;  // the animator's controller generation
  int idleState_ = -1, walkState_ = -1, runState_ = -1;
  std::vector<int> attackStateIds_;
  std::vector<int> windUpStateIds_;
  Ref<SceneObject> quarry_;  // the last target found, hunted again after a revival
  const SceneObject* tokenOn_ = nullptr;
  std::size_t nextAttack_ = 0;
  float circleSide_ = 0.0f;  // +1 or -1: which way round it circles; 0 until chosen
  Vec3 push_{0.0f};
  float pushLeft_ = 0.0f;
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
