/*
 * Runs an enemy as a state machine stepped by update. Recoil and attack come first and hold it in
 * place; then a target is picked and chased or attacked, and without one the waypoint patrol runs.
 * Hits and animation events arrive through the public methods and change the same state, timer and
 * hit window. Parts and animator state ids are cached, and update refreshes them by version number
 * before it uses them.
 */
#include "platform/packages/AICharacter.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/packages/TargetProvider.h"
#include "platform/world.h"

namespace sf {

namespace {
// Without an animator event to end it, an attack ends after this long.
constexpr float kAttackFallback = 1.5f;

// Steps the yaw by at most maxDelta along the shorter way. Adding 540 before the fmod and taking
// off 180 after it brings the difference into -180..180: from 350 to 10, -340 becomes 200, then
// 20.
float yawToward(float current, float target, float maxDelta) {
  float d = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0.0f ? maxDelta : -maxDelta);
}

TargetProvider* providerOn(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (auto* p = dynamic_cast<TargetProvider*>(c.get())) return p;
  }
  return nullptr;
}

TargetProvider* providerBelow(const SceneObject& o) {
  if (TargetProvider* p = providerOn(o)) return p;
  for (SceneObject* child : o.children()) {
    if (TargetProvider* p = providerBelow(*child)) return p;
  }
  return nullptr;
}
}  // namespace

// provider_ is a raw pointer, so it is handed out only while the owner reference shows that its
// object still exists.
TargetProvider* AICharacter::targetProvider() const { return providerOwner_.object() ? provider_ : nullptr; }

void AICharacter::initProvider() {
  provider_ = nullptr;
  providerOwner_.reset();
  TargetProvider* p = nullptr;
  if (SceneObject* s = sensor.get()) p = providerBelow(*s);
  if (!p) p = providerBelow(object());
  if (!p) return;
  provider_ = p;
  // Tracks the same component through its Object side, which has the anchor that reveals its
  // destruction.
  providerOwner_.assign(dynamic_cast<Object*>(p));
  p->setDetectionRange(detectionRange);
  p->setTagsToDetect(tagsToDetect);
}

static MeleeWeapon* aiWeapon(const Ref<SceneObject>& weapon, const SceneObject& self) {
  if (SceneObject* w = weapon.get()) return w->getComponentInChildren<MeleeWeapon>();
  return self.getComponentInChildren<MeleeWeapon>();
}

void AICharacter::openHitWindow() {
  if (state != State::Attack) return;  // a late event after a recoil
  if (MeleeWeapon* w = aiWeapon(weapon, object())) w->openHitWindow();
}

void AICharacter::closeHitWindow() {
  if (MeleeWeapon* w = aiWeapon(weapon, object())) w->closeHitWindow();
}

// Reached from the animation event and from update; the state test lets a late call close the
// window without cutting a recoil short.
void AICharacter::attackEnd() {
  closeHitWindow();
  if (state == State::Attack) {
    state = State::Chase;
    stateTime_ = 0.0f;
  }
}

void AICharacter::resolveParts() {
  partsFor_ = object().componentsVersion();
  character_ = object().getComponent<Character>();
  animator_ = object().getComponentInChildren<Animator>();
  // Forces resolveStates on the next update, because a new animator's generation could equal the
  // old one's.
  statesFor_ = ~0u;
}

void AICharacter::resolveStates() {
  Animator& a = *animator_;
  statesFor_ = a.controllerGeneration();
  idleState_ = a.stateId("Idle");
  walkState_ = a.stateId("Walk");
  runState_ = a.stateId("Run");
  attackStateIds_.clear();
  for (const std::string& s : attackStates) attackStateIds_.push_back(a.stateId(s));
  // stateId may have read the controller just now.
  statesFor_ = a.controllerGeneration();
}

void AICharacter::recoil(int n) {
  Character* ch = character_.get();
  if (ch && ch->isDead) return;
  // The recoil cuts the attack off, and its closing event may then never come.
  closeHitWindow();
  state = State::Recoil;
  stateTime_ = 0.0f;
  if (Animator* a = animator_.get()) {
    std::string s = (ch ? ch->recoilState : std::string("recoil")) + std::to_string(n);
    if (a->hasState(s)) {
      a->play(s);
    } else if (ch) {
      ch->playAnimation(ch->hurtState + "1");
    }
  }
  // Lets playLocomotion start a state again even if it is the one that played before the recoil.
  locomotion_ = Locomotion::None;
}

void AICharacter::attackedBy(SceneObject* attacker) {
  if (!attacker) return;
  if (TargetProvider* p = targetProvider()) p->noticeAttacker(attacker);
  if (!target) target = attacker;
}

void AICharacter::enabled() {
  state = State::Idle;
  stateTime_ = 0.0f;
  cooldown_ = 0.0f;
  locomotion_ = Locomotion::None;
  // Makes update treat the waypoint area as new and start from its nearest point.
  lastArea_ = nullptr;
  resolveParts();
  motor_.grounded = false;
  motor_.verticalSpeed = 0.0f;
  // The provider is set up once; a revival keeps the tags it learnt since.
  if (!targetProvider()) initProvider();
}

void AICharacter::disabled() {
  // Once disabled, no update is left to end a running attack, so its hit window is closed here.
  closeHitWindow();
  target = nullptr;
  Character* ch = character_.get();
  state = ch && ch->isDead ? State::Dead : State::Idle;
}

// Acts only on a change, since update asks for a state every frame. Attacks and recoils set
// locomotion_ to None to force the next play.
void AICharacter::playLocomotion(Locomotion l) {
  if (locomotion_ == l) return;
  Animator* a = animator_.get();
  if (!a) return;
  locomotion_ = l;
  const int id = l == Locomotion::Idle ? idleState_ : l == Locomotion::Walk ? walkState_ : runState_;
  if (id >= 0) a->play(id);
}

void AICharacter::moveTowards(Vec3 goal, float speed, float dt) {
  Vec3 d = goal - transform().position();
  d.y = 0.0f;
  float len = glm::length(d);
  Vec3 planar{0.0f};
  if (len > 1e-4f) {
    Vec3 dir = d / len;
    // Caps the step at the distance left, to avoid overshooting: speed 3.5 and dt 0.02 give 0.07,
    // or 0.05 if only that remains.
    planar = dir * std::min(len, speed * dt);
    float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    transform().setEulerAngles({0.0f, yawToward(transform().eulerAngles().y, yaw, turnSpeed * dt), 0.0f});
  }
  motor_.move(object(), planar, dt);
}

void AICharacter::update() {
  if (partsFor_ != object().componentsVersion()) resolveParts();
  Character* ch = character_.get();
  if (ch && ch->isDead) return;
  Animator* anim = animator_.get();
  if (anim && (statesFor_ != anim->controllerGeneration() || attackStateIds_.size() != attackStates.size())) {
    resolveStates();
  }
  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  if (dt <= 0.0f) return;
  motor_.radius = capsuleRadius;
  motor_.height = capsuleHeight;
  motor_.mask = static_cast<LayerMask>(groundMask);
  // anchorPtr stays set after its target dies, so it tells a lost provider from one never found.
  // The latter is searched for again only when a sensor is set, which spares other characters a
  // tree search every frame.
  if (!targetProvider() && (providerOwner_.anchorPtr() || sensor)) initProvider();

  cooldown_ -= dt;
  stateTime_ += dt;
  Vec3 pos = transform().position();

  if (state == State::Recoil) {
    motor_.move(object(), Vec3{0.0f}, dt);
    if (stateTime_ < recoilDuration) return;
    state = State::Chase;
    stateTime_ = 0.0f;
  }
  if (state == State::Attack) {
    if (SceneObject* t = target.get()) {
      Vec3 d = t->transform().position() - pos;
      float yaw = glm::degrees(std::atan2(d.x, d.z));
      transform().setEulerAngles({0.0f, yawToward(transform().eulerAngles().y, yaw, turnSpeed * dt), 0.0f});
    }
    motor_.move(object(), Vec3{0.0f}, dt);
    bool left = false;
    if (anim && !attackStateIds_.empty()) {
      // The count was raised when this attack began, hence the minus one: with two states and a
      // count of 3, 2 % 2 picks the first.
      const int s = attackStateIds_[static_cast<std::size_t>((attacksStarted - 1) % attackStateIds_.size())];
      left = s >= 0 && !anim->isInState(s);
    }
    // The time limit ends attacks that have no animator or no known state to leave.
    if (left || stateTime_ > kAttackFallback) attackEnd();
    return;
  }

  // Pick the target: the provider's nearest, kept while it lives.
  SceneObject* t = nullptr;
  if (TargetProvider* p = targetProvider()) t = p->nearestTarget(tagsToDetect);
  if (!t) t = target.get();
  if (t) {
    if (t != targetLookedUp_) {
      targetLookedUp_ = t;
      targetCharacter_ = {};
    }
    Character* tc = targetCharacter_.get(world(), [t] { return t->getComponentInParent<Character>(); });
    // A target that is dead, inactive or without a Character is let go, which sends this update on
    // to the patrol.
    if (!tc || tc->isDead || !t->activeInHierarchy()) t = nullptr;
  }
  target = t;

  if (t) {
    Vec3 d = t->transform().position() - pos;
    d.y = 0.0f;
    float dist = glm::length(d);
    // Beyond twice the range (20 at the default 10) the target is dropped and control falls
    // through to the patrol.
    if (dist > detectionRange * 2.0f) {
      target = nullptr;
    } else if (dist <= attackRange) {
      float yaw = glm::degrees(std::atan2(d.x, d.z));
      transform().setEulerAngles({0.0f, yawToward(transform().eulerAngles().y, yaw, turnSpeed * dt), 0.0f});
      motor_.move(object(), Vec3{0.0f}, dt);
      // The cooldown counts from the start of an attack and runs on during it: with 1.5 and an
      // attack of 1 second, the next may follow 0.5 seconds after the end.
      if (cooldown_ <= 0.0f && !attackStates.empty()) {
        // Cycles through the attacks in order: with three states, counts 0, 1, 2, 3 give 0, 1, 2,
        // 0.
        const std::size_t k =
            static_cast<std::size_t>(attacksStarted % static_cast<int>(attackStates.size()));
        ++attacksStarted;
        state = State::Attack;
        stateTime_ = 0.0f;
        cooldown_ = attackCooldown;
        locomotion_ = Locomotion::None;
        if (anim && k < attackStateIds_.size() && attackStateIds_[k] >= 0) anim->play(attackStateIds_[k]);
      } else {
        state = State::Chase;
        playLocomotion(Locomotion::Idle);
      }
      return;
    } else {
      state = State::Chase;
      playLocomotion(Locomotion::Run);
      moveTowards(t->transform().position(), chaseSpeed, dt);
      return;
    }
  }

  WaypointArea* area = waypointArea.get();
  // A replaced area restarts the patrol at its nearest point, since the old index belongs to
  // another set of points.
  if (area != lastArea_) {
    lastArea_ = area;
    direction_ = 1;
    wait_ = 0.0f;
    if (area) waypointIndex = area->nearest(pos);
  }
  if (!area || area->count() == 0) {
    state = State::Idle;
    playLocomotion(Locomotion::Idle);
    motor_.move(object(), Vec3{0.0f}, dt);
    return;
  }
  state = State::Patrol;
  Vec3 goal = area->pointAt(waypointIndex);
  Vec3 d = goal - pos;
  d.y = 0.0f;
  // Distance is measured on the ground plane, so a waypoint above or below the character still
  // counts as reached.
  if (glm::length(d) <= waypointTolerance) {
    playLocomotion(Locomotion::Idle);
    motor_.move(object(), Vec3{0.0f}, dt);
    wait_ += dt;
    if (wait_ >= area->waitTime) {
      wait_ = 0.0f;
      waypointIndex = area->next(waypointIndex, direction_);
    }
    return;
  }
  playLocomotion(Locomotion::Walk);
  moveTowards(goal, walkSpeed, dt);
}

// Runtime state is registered beside the settings, and the ops expose the hit reactions and
// animation event handlers by name.
void AICharacter::reflect(ClassBuilder<AICharacter>& c) {
  c.field("waypointArea", &AICharacter::waypointArea)
      .field("sensor", &AICharacter::sensor)
      .field("tagsToDetect", &AICharacter::tagsToDetect)
      .field("detectionRange", &AICharacter::detectionRange)
      .field("attackRange", &AICharacter::attackRange)
      .field("walkSpeed", &AICharacter::walkSpeed)
      .field("chaseSpeed", &AICharacter::chaseSpeed)
      .field("turnSpeed", &AICharacter::turnSpeed)
      .field("attackCooldown", &AICharacter::attackCooldown)
      .field("recoilDuration", &AICharacter::recoilDuration)
      .field("waypointTolerance", &AICharacter::waypointTolerance)
      .field("attackStates", &AICharacter::attackStates)
      .field("weapon", &AICharacter::weapon)
      .field("capsuleRadius", &AICharacter::capsuleRadius)
      .field("capsuleHeight", &AICharacter::capsuleHeight)
      .field("groundMask", &AICharacter::groundMask)
      .field("state", &AICharacter::state)
      .field("target", &AICharacter::target)
      .field("waypointIndex", &AICharacter::waypointIndex)
      .field("attacksStarted", &AICharacter::attacksStarted)
      .op("recoil", &AICharacter::recoil)
      .op("attackedBy", &AICharacter::attackedBy)
      .op("openHitWindow", &AICharacter::openHitWindow)
      .op("closeHitWindow", &AICharacter::closeHitWindow)
      .op("attackEnd", &AICharacter::attackEnd);
}

}  // namespace sf
