/*
 * Runs an enemy as a state machine that update() steps once a frame. Recoil, a playing hurt
 * reaction, a wind-up and an attack are handled first, in that order, and normally end the frame;
 * otherwise a target is picked and hunted, or the waypoints are patrolled. An attack goes from
 * fight through beginWindUp and strike to attackEnd. Brains share a per-scene list of attack
 * tokens that limits how many strike one target; tokenOn_ mirrors this brain's entry, so the two
 * change together in takeToken and dropToken.
 */
#include "platform/packages/AICharacter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/packages/TargetProvider.h"
#include "platform/world.h"

namespace sf {

namespace {
// Without an animator event to end it, an attack ends after this long.
constexpr float kAttackFallback = 1.5f;

// Turns by at most maxDelta degrees along the shorter way round. From 350 to 10 the sum is 200, so
// d is 20 and not -340; with a maxDelta of 6 the result is 356. Within maxDelta it returns target
// itself, so the turn ends exactly there. The wrap holds while target - current is at least -540.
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

// Who holds an attack token on whom, for the scene.
struct AttackTokens {
  // Both pointers serve as identities: they are compared, not followed. A holder must still take
  // its entry out when it goes, or the entry keeps counting against the target.
  struct Hold {
    const SceneObject* target;
    const AICharacter* holder;
  };
  std::vector<Hold> holds;
};

AttackTokens& tokens(World& w) {
  AttackTokens& t = w.sceneState<AttackTokens>();
  if (t.holds.capacity() == 0) t.holds.reserve(32);
  return t;
}

// The trailing number of a state's name, or "".
std::string_view suffixOf(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9') --end;
  return s.substr(end);
}

// Depth first, with the object itself before its children, so a provider higher on the same branch
// wins.
TargetProvider* providerBelow(const SceneObject& o) {
  if (TargetProvider* p = providerOn(o)) return p;
  for (SceneObject* child : o.children()) {
    if (TargetProvider* p = providerBelow(*child)) return p;
  }
  return nullptr;
}
}  // namespace

// provider_ is a plain pointer and cannot tell when its component is gone. The reference kept
// beside it can, so go through this method instead of reading provider_.
TargetProvider* AICharacter::targetProvider() const { return providerOwner_.object() ? provider_ : nullptr; }

// A sensor without a provider falls back to this object's own tree. Both members are cleared
// first, so a failed search leaves no old provider behind. The provider's range and tags are
// overwritten with this brain's settings.
void AICharacter::initProvider() {
  provider_ = nullptr;
  providerOwner_.reset();
  TargetProvider* p = nullptr;
  if (SceneObject* s = sensor.get()) p = providerBelow(*s);
  if (!p) p = providerBelow(object());
  if (!p) return;
  provider_ = p;
  // TargetProvider is not itself the type the reference takes, hence the cast across to the Object
  // side of the same component.
  providerOwner_.assign(dynamic_cast<Object*>(p));
  p->setDetectionRange(detectionRange);
  p->setTagsToDetect(tagsToDetect);
}

// With weapon set, the search stays below that object: if it holds no MeleeWeapon the result is
// null, and the character's own children are not tried.
static MeleeWeapon* aiWeapon(const Ref<SceneObject>& weapon, const SceneObject& self) {
  if (SceneObject* w = weapon.get()) return w->getComponentInChildren<MeleeWeapon>();
  return self.getComponentInChildren<MeleeWeapon>();
}

// Counts the other holders on t and leaves this brain out, so its own token cannot block it. With
// maxAttackers at 2, one other holder leaves a turn free and two do not; at 0 no turn is ever
// free.
bool AICharacter::tokensTaken(const SceneObject& t) const {
  int n = 0;
  for (const AttackTokens::Hold& h : world().sceneState<AttackTokens>().holds) {
    if (h.target == &t && h.holder != this) ++n;
  }
  return n >= maxAttackers;
}

// Asking again for the same target is harmless and adds no second entry. For a new target the old
// token is given up before the check, so a refusal leaves this brain with none.
bool AICharacter::takeToken(const SceneObject& t) {
  if (tokenOn_ == &t) return true;
  dropToken();
  if (tokensTaken(t)) return false;
  tokens(world()).holds.push_back({&t, this});
  tokenOn_ = &t;
  return true;
}

void AICharacter::dropToken() {
  if (!tokenOn_) return;
  tokenOn_ = nullptr;
  auto& holds = world().sceneState<AttackTokens>().holds;
  std::erase_if(holds, [this](const AttackTokens::Hold& h) { return h.holder == this; });
}

void AICharacter::openHitWindow() {
  if (state != State::Attack) return;  // a late event after a recoil
  if (MeleeWeapon* w = aiWeapon(weapon, object())) w->openHitWindow();
}

// Has no state check, unlike openHitWindow, because recoil, disabling and late events must be able
// to close the window whatever the brain is doing.
void AICharacter::closeHitWindow() {
  if (MeleeWeapon* w = aiWeapon(weapon, object())) w->closeHitWindow();
}

// Reached from the animation event and also from update, so it can come twice for one attack. The
// state check makes a late call close the window and leave the newer state, its timer and the
// token alone.
void AICharacter::attackEnd() {
  closeHitWindow();
  if (state == State::Attack) {
    state = State::Chase;
    stateTime_ = 0.0f;
    dropToken();
  }
}

void AICharacter::resolveParts() {
  partsFor_ = object().componentsVersion();
  character_ = object().getComponent<Character>();
  animator_ = object().getComponentInChildren<Animator>();
  // The animator may be another one now, so its cached state ids are marked stale and update looks
  // them up again.
  statesFor_ = ~0u;
}

void AICharacter::resolveStates() {
  Animator& a = *animator_;
  statesFor_ = a.controllerGeneration();
  idleState_ = a.stateId("Idle");
  walkState_ = a.stateId("Walk");
  runState_ = a.stateId("Run");
  attackStateIds_.clear();
  windUpStateIds_.clear();
  // Fills both id lists in step, one entry per attack, because an index into one is used on the
  // other. For "Attack2" and a windUpState of "WindUp" it tries "WindUp2", then "WindUp"; if
  // neither exists the entry is -1, and the wind-up passes without an animation of its own.
  for (const std::string& s : attackStates) {
    attackStateIds_.push_back(a.stateId(s));
    int w = -1;
    if (!windUpState.empty()) {
      std::string numbered = windUpState;
      numbered += suffixOf(s);
      if (a.hasState(numbered)) w = a.stateId(numbered);
      if (w < 0 && a.hasState(windUpState)) w = a.stateId(windUpState);
    }
    windUpStateIds_.push_back(w);
  }
  // stateId may have read the controller just now.
  statesFor_ = a.controllerGeneration();
}

// Ends whatever attack is under way: the window is closed and the token freed, so another brain
// can strike meanwhile. Without the numbered recoil state it falls back to the character's first
// hurt state.
void AICharacter::recoil(int n) {
  Character* ch = character_.get();
  if (ch && ch->isDead) return;
  closeHitWindow();
  dropToken();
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
  // The reaction replaced the running loop, so forget it; otherwise playLocomotion would take the
  // loop for still playing and not start it again.
  locomotion_ = Locomotion::None;
}

// A brain that already has a target keeps it here. One without a target hunts the attacker in
// update even if its provider finds nobody.
void AICharacter::attackedBy(SceneObject* attacker) {
  if (!attacker) return;
  if (TargetProvider* p = targetProvider()) p->noticeAttacker(attacker);
  if (!target) target = attacker;
}

// A new push replaces what is left of an earlier one. A knockBackTime of 0 leaves pushLeft_ at 0,
// so update skips the push and does not divide by it.
void AICharacter::knockBack(Vec3 push) {
  push.y = 0.0f;
  push_ = push;
  pushLeft_ = knockBackTime;
}

void AICharacter::enabled() {
  state = State::Idle;
  stateTime_ = 0.0f;
  cooldown_ = 0.0f;
  locomotion_ = Locomotion::None;
  // Makes update treat its area as new and start from the waypoint nearest to where the character
  // now stands.
  lastArea_ = nullptr;
  pushLeft_ = 0.0f;
  // Back from the dead, it comes for whom it fought.
  if (SceneObject* q = quarry_.get(); q && q->activeInHierarchy()) target = q;
  resolveParts();
  motor_.grounded = false;
  motor_.verticalSpeed = 0.0f;
  // The provider is set up once; a revival keeps the tags it learnt since.
  if (!targetProvider()) initProvider();
}

// Clears target but keeps quarry_, which enabled() uses to resume the hunt. Character::die sets
// isDead before it switches this component off, so a death can be told here from a plain disable.
void AICharacter::disabled() {
  closeHitWindow();
  dropToken();
  target = nullptr;
  Character* ch = character_.get();
  state = ch && ch->isDead ? State::Dead : State::Idle;
}

// The scene's token list outlives this brain, and an entry left there would use up a turn for
// good.
void AICharacter::destroyed() { dropToken(); }

// Starts a loop on a change only, since playing it again each frame would restart it. Code that
// plays another state must set locomotion_ to None. Without an animator the request is not
// recorded, so it is tried again later.
void AICharacter::playLocomotion(Locomotion l) {
  if (locomotion_ == l) return;
  Animator* a = animator_.get();
  if (!a) return;
  locomotion_ = l;
  const int id = l == Locomotion::Idle ? idleState_ : l == Locomotion::Walk ? walkState_ : runState_;
  if (id >= 0) a->play(id);
}

// Steps over the ground plane and turns towards the goal. The step is cut to the remaining
// distance, so a fast frame cannot overshoot: at speed 3.5 and dt 0.02 it is 0.07, or less when
// the goal is nearer. The motor is called even when there is nowhere to go, so it still gets its
// dt.
void AICharacter::moveTowards(Vec3 goal, float speed, float dt) {
  Vec3 d = goal - transform().position();
  d.y = 0.0f;
  float len = glm::length(d);
  Vec3 planar{0.0f};
  if (len > 1e-4f) {
    Vec3 dir = d / len;
    planar = dir * std::min(len, speed * dt);
    float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    transform().setEulerAngles({0.0f, yawToward(transform().eulerAngles().y, yaw, turnSpeed * dt), 0.0f});
  }
  motor_.move(object(), planar, dt);
}

void AICharacter::faceTowards(Vec3 point, float dt) {
  const Vec3 d = point - transform().position();
  // Squared length, so this is a distance of 0.0001; closer than that there is no usable direction
  // and the yaw stays.
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  transform().setEulerAngles({0.0f, yawToward(transform().eulerAngles().y, yaw, turnSpeed * dt), 0.0f});
}

void AICharacter::strafe(Vec3 velocity, Vec3 face, float dt) {
  faceTowards(face, dt);
  motor_.move(object(), velocity * dt, dt);
}

// Goes through the attacks in turn: with three of them and attacksStarted at 4, index 1 comes
// next. attackStates must not be empty, or the modulo divides by zero; fight checks this before
// calling.
void AICharacter::beginWindUp() {
  state = State::WindUp;
  stateTime_ = 0.0f;
  locomotion_ = Locomotion::None;
  nextAttack_ = static_cast<std::size_t>(attacksStarted) % attackStates.size();
  Animator* a = animator_.get();
  if (a && nextAttack_ < windUpStateIds_.size() && windUpStateIds_[nextAttack_] >= 0)
    a->play(windUpStateIds_[nextAttack_]);
}

void AICharacter::strike() {
  ++attacksStarted;
  state = State::Attack;
  stateTime_ = 0.0f;
  // Seeded: no two fights keep the same beat.
  cooldown_ = attackCooldown * world().random().range(0.8f, 1.2f);
  locomotion_ = Locomotion::None;
  Animator* a = animator_.get();
  if (a && nextAttack_ < attackStateIds_.size() && attackStateIds_[nextAttack_] >= 0)
    a->play(attackStateIds_[nextAttack_]);
}

// Judges by what the animator plays, since hurt animations are started from outside this class. In
// Attack it answers false, as update has its own check there for an attack that was cut short.
bool AICharacter::reacting() const {
  const Animator* a = animator_.get();
  if (!a || state == State::Attack) return false;
  const int now = a->currentStateIndex();
  const AnimatorController* ctl = a->controllerData();
  // Loops (standing, moving, guarding, casting) are no reactions.
  if (now < 0 || !ctl || ctl->states[static_cast<std::size_t>(now)].loop) return false;
  // During a wind-up a one-shot state other than the expected one is a reaction. Without a wind-up
  // state there is nothing to compare with, so the wind-up goes on.
  if (state == State::WindUp)
    return nextAttack_ < windUpStateIds_.size() && windUpStateIds_[nextAttack_] >= 0 &&
           now != windUpStateIds_[nextAttack_];
  // A state of its own moves (a wind-up just broken off, an attack's tail) is no reaction.
  for (std::size_t i = 0; i < attackStateIds_.size(); ++i) {
    if (now == attackStateIds_[i] || now == windUpStateIds_[i]) return false;
  }
  return true;
}

// Leaves cooldown_ alone: it had run out before the wind-up, so the brain may try again as soon as
// it gets a token.
void AICharacter::breakOff() {
  dropToken();
  state = State::Chase;
  stateTime_ = 0.0f;
}

// Near its target: its turn to strike (an attack token), or waiting it out
// round the target, clear of the fighters at it.
void AICharacter::fight(SceneObject& t, float dist, float dt) {
  const Vec3 pos = transform().position();
  const Vec3 at = t.transform().position();
  const bool ready = cooldown_ <= 0.0f && !attackStates.empty();
  // The token is taken before the target is in reach and held on the way in, so the turn is not
  // lost to another brain while running up.
  if (ready && takeToken(t)) {
    if (dist <= attackRange) {
      faceTowards(at, dt);
      motor_.move(object(), Vec3{0.0f}, dt);
      beginWindUp();
      return;
    }
    state = State::Chase;
    playLocomotion(Locomotion::Run);
    moveTowards(at, chaseSpeed, dt);
    return;
  }
  // Between its own strikes, with a turn free for it, it stays at the target.
  if (!tokensTaken(t) && dist <= circleDistance) {
    state = State::Chase;
    faceTowards(at, dt);
    motor_.move(object(), Vec3{0.0f}, dt);
    playLocomotion(Locomotion::Idle);
    return;
  }
  // Others have the turns: round the target at a distance.
  state = State::Circle;
  // Unit vector from the target to this character. Standing right on the target gives no
  // direction, so a fixed one is used.
  Vec3 away = pos - at;
  away.y = 0.0f;
  const float len = glm::length(away);
  away = len > 1e-4f ? away / len : Vec3{0.0f, 0.0f, -1.0f};
  if (circleSide_ == 0.0f) circleSide_ = away.x >= 0.0f ? 1.0f : -1.0f;
  if (stateTime_ > 3.0f) {  // now and then the other way round
    circleSide_ = -circleSide_;
    stateTime_ = 0.0f;
  }
  // The sideways part goes round the target, the other corrects the distance in proportion to the
  // error. With circleDistance 3.2 and dist 2.7 it moves outwards at 1.0; at 4.7 it moves inwards
  // at 3.0. The clamp keeps this at chaseSpeed or below.
  const Vec3 side{-away.z * circleSide_, 0.0f, away.x * circleSide_};
  Vec3 v = side * circleSpeed + away * std::clamp((circleDistance - dist) * 2.0f, -chaseSpeed, chaseSpeed);
  playLocomotion(Locomotion::Walk);
  strafe(v, at, dt);
}

void AICharacter::update() {
  if (partsFor_ != object().componentsVersion()) resolveParts();
  Character* ch = character_.get();
  if (ch && ch->isDead) return;
  Animator* anim = animator_.get();
  // The ids go stale with a new controller, and the lists must match attackStates in length before
  // they are indexed below.
  if (anim && (statesFor_ != anim->controllerGeneration() || attackStateIds_.size() != attackStates.size())) {
    resolveStates();
  }
  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  // Stopped time ends the frame here, before timers, movement or decisions.
  if (dt <= 0.0f) return;
  motor_.radius = capsuleRadius;
  motor_.height = capsuleHeight;
  motor_.mask = static_cast<LayerMask>(groundMask);
  // Looks again for a provider that is missing. With no sensor and no anchor from an earlier one
  // the search is skipped, so a brain without a provider does not walk its tree each frame.
  if (!targetProvider() && (providerOwner_.anchorPtr() || sensor)) initProvider();

  cooldown_ -= dt;
  stateTime_ += dt;
  Vec3 pos = transform().position();

  if (pushLeft_ > 0.0f) {  // a heavy blow's push, over whatever it does
    // The last step is cut to the time left, so the shares add up to the whole push: at 0.25
    // seconds and dt 0.1 they are 0.4, 0.4 and 0.2. The motor gets a dt of 0 because the state
    // handled below passes it this frame's real dt.
    const float step = std::min(dt, pushLeft_);
    motor_.move(object(), push_ * (step / knockBackTime), 0.0f);
    pushLeft_ -= step;
    pos = transform().position();
  }
  if (state == State::Recoil) {
    motor_.move(object(), Vec3{0.0f}, dt);
    // Once the time is up it goes on in the same frame, but a recoil animation that is still
    // playing and does not loop counts as a reaction below and keeps the character standing.
    if (stateTime_ < recoilDuration) return;
    state = State::Chase;
    stateTime_ = 0.0f;
  }
  // Staggered or hurt out of what it did: it stands until the reaction ends.
  if (reacting()) {
    if (state == State::WindUp) breakOff();
    motor_.move(object(), Vec3{0.0f}, dt);
    return;
  }
  if (state == State::WindUp) {
    SceneObject* t = target.get();
    Vec3 d = t ? t->transform().position() - pos : Vec3{0.0f};
    d.y = 0.0f;
    // The extra 1.0 beyond attackRange lets the target shift a little without ending the wind-up:
    // started within 1.6, it breaks off past 2.6. After breaking off, the frame goes on to pick a
    // target.
    if (!t || !t->activeInHierarchy() || glm::length(d) > attackRange + 1.0f) {
      breakOff();  // the target got away
    } else {
      faceTowards(t->transform().position(), dt);
      motor_.move(object(), Vec3{0.0f}, dt);
      if (stateTime_ >= windUpTime) strike();
      return;
    }
  }
  if (state == State::Attack) {
    if (SceneObject* t = target.get()) faceTowards(t->transform().position(), dt);
    motor_.move(object(), Vec3{0.0f}, dt);
    // Besides the animation event, an attack ends when the animator has left its state or the
    // fallback time is over. Without this a missing event would leave the brain in Attack, holding
    // its token.
    bool left = false;
    if (anim && !attackStateIds_.empty()) {
      const int s = attackStateIds_[static_cast<std::size_t>((attacksStarted - 1) % attackStateIds_.size())];
      left = s >= 0 && !anim->isInState(s);
    }
    if (left || stateTime_ > kAttackFallback) attackEnd();
    return;
  }

  // Pick the target: the provider's nearest, else the one it hunts.
  SceneObject* t = nullptr;
  if (TargetProvider* p = targetProvider()) t = p->nearestTarget(tagsToDetect);
  if (!t) t = target.get();
  if (t) {
    // The character lookup is cached per target, so it has to be emptied when the target changes,
    // or the old target's life would be checked.
    if (t != targetLookedUp_) {
      targetLookedUp_ = t;
      targetCharacter_ = {};
    }
    Character* tc = targetCharacter_.get(world(), [t] { return t->getComponentInParent<Character>(); });
    if (!tc || tc->isDead || !t->activeInHierarchy()) t = nullptr;
  }
  // Must come before target is overwritten, as it compares with the old one. A token is for one
  // target, so a change or loss gives it back.
  if (t != target.get() || !t) dropToken();
  target = t;

  if (t) {
    Vec3 d = t->transform().position() - pos;
    d.y = 0.0f;
    float dist = glm::length(d);
    if (dist > std::max(huntRange, detectionRange)) {
      target = nullptr;
    } else {
      quarry_ = t;
      // Inside this ring the token rules decide; further out it just runs in. With the defaults
      // the limit is 3.2 + 1.5 = 4.7.
      if (dist <= std::max(circleDistance, attackRange) + 1.5f) {
        fight(*t, dist, dt);
      } else {
        state = State::Chase;
        playLocomotion(Locomotion::Run);
        moveTowards(t->transform().position(), chaseSpeed, dt);
      }
      return;
    }
  }

  WaypointArea* area = waypointArea.get();
  // A replaced area starts at its nearest waypoint with a fresh direction and wait. A hunt does
  // not touch these, so afterwards the patrol resumes where it broke off.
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
  // Height is ignored, so a waypoint above or below the ground can still be reached. The wait adds
  // up while the character stands within the tolerance.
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

// Some registered values feed back into update: waypointIndex chooses the patrol goal,
// attacksStarted the next attack, and target is hunted when the provider finds nobody.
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
      .field("windUpState", &AICharacter::windUpState)
      .field("windUpTime", &AICharacter::windUpTime)
      .field("huntRange", &AICharacter::huntRange)
      .field("maxAttackers", &AICharacter::maxAttackers)
      .field("circleDistance", &AICharacter::circleDistance)
      .field("circleSpeed", &AICharacter::circleSpeed)
      .field("knockBackTime", &AICharacter::knockBackTime)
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
