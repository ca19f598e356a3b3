/*
 * Turns attack and block input into a chain of animated swings. A press reaches attack(), which
 * spends stamina, turns the body toward a target and plays the next combo state; openHitWindow and
 * closeHitWindow then pass through to the MeleeWeapon, which does the hitting. attackEnd() closes
 * a swing, called from outside or by update() when the state was left or the time ran out, and
 * starts the queued attack if there is one. isAttacking ties these together: it must be false
 * before attack() can begin a swing.
 */
#include "platform/packages/MeleeInput.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

namespace {
// Without an animator event to end it, an attack ends after this long.
constexpr float kAttackFallback = 1.2f;
// A press counts toward the next attack only in the last part of this one;
// earlier presses are let go, so mashing does not stack a chain.
constexpr float kQueueFrom = 0.5f;
}  // namespace

// An assigned weapon object is searched alone: if it holds no MeleeWeapon the result is null, with
// no fallback to this object's own children. Callers must expect null.
static MeleeWeapon* weaponOf(const Ref<SceneObject>& weapon, const SceneObject& self) {
  if (SceneObject* w = weapon.get()) return w->getComponentInChildren<MeleeWeapon>();
  return self.getComponentInChildren<MeleeWeapon>();
}

void MeleeInput::openHitWindow() {
  if (MeleeWeapon* w = weaponOf(weapon, object())) w->openHitWindow();
}

void MeleeInput::closeHitWindow() {
  if (MeleeWeapon* w = weaponOf(weapon, object())) w->closeHitWindow();
}

// Whichever comes first, the outside call or the check in update(), ends the swing; the other
// finds isAttacking false and does nothing.
void MeleeInput::attackEnd() {
  if (!isAttacking) return;
  // Cleared before the attack() below, which would otherwise take its already-attacking branch and
  // only queue again. The zeroed timer makes the follow-up count as a chain for any comboWindow of
  // 0 or more.
  isAttacking = false;
  sinceAttackEnd_ = 0.0f;
  closeHitWindow();
  if (queued_ && !lockInput) {
    queued_ = false;
    attack();
  }
  queued_ = false;
}

void MeleeInput::attack() {
  if (lockInput || attackStates.empty()) return;
  if (isAttacking) {
    Animator* a = animator();
    // Progress falls back to the timer when there is no state length: a press at 0.6 s gives 0.6 /
    // 1.2 = 0.5 and is queued, one at 0.5 s gives 0.42 and is dropped.
    const float done = a && a->stateLength() > 0.0f ? a->normalizedTime() : attackTime_ / kAttackFallback;
    if (done >= kQueueFrom) queued_ = true;
    return;
  }
  // An object without a Character attacks at no cost. Death is tested first, so a dead one neither
  // pays nor counts as refused.
  if (Character* ch = object().getComponent<Character>()) {
    if (ch->isDead) return;
    if (!ch->spendStamina(attackStaminaCost)) {
      ++attacksRefused;
      return;
    }
  }
  faceNearestTarget();
  int n = static_cast<int>(attackStates.size());
  // With three states the chain runs 0, 1, 2, 0. The modulo also brings the index back in range if
  // the list has been shortened.
  comboIndex = (attacksStarted > 0 && sinceAttackEnd_ <= comboWindow) ? (comboIndex + 1) % n : 0;
  isAttacking = true;
  attackTime_ = 0.0f;
  ++attacksStarted;
  // The index fits because animator() has just matched the id list to attackStates in length.
  if (Animator* a = animator()) a->play(attackStateIds_[static_cast<std::size_t>(comboIndex)]);
}

Animator* MeleeInput::animator() {
  Animator* a = animator_.get(world(), [this] { return object().getComponentInChildren<Animator>(); });
  if (a && (statesFor_ != a->controllerGeneration() || attackStateIds_.size() != attackStates.size())) {
    resolveStates(*a);
  }
  return a;
}

void MeleeInput::resolveStates(Animator& a) {
  attackStateIds_.clear();
  for (const std::string& s : attackStates) attackStateIds_.push_back(a.stateId(s));
  blockStateId_ = a.stateId(blockState);
  // stateId may have read the controller just now.
  statesFor_ = a.controllerGeneration();
}

void MeleeInput::faceNearestTarget() {
  if (autoAimRange <= 0.0f) return;
  MeleeWeapon* w = weaponOf(weapon, object());
  Character* self = object().getComponent<Character>();
  Vec3 here = transform().position();
  nearby_.clear();
  world().physics().overlapSphere(here, autoAimRange, nearby_);
  // aimTags win over the weapon's tags; with neither, each living character in range qualifies.
  const std::vector<std::string>* tags = !aimTags.empty() ? &aimTags : (w ? &w->targetTags : nullptr);
  const SceneObject* best = nullptr;
  float bestD = 1e30f;
  for (Collider* c : nearby_) {
    Character* ch = c->object().getComponentInParent<Character>();
    if (!ch || ch == self || ch->isDead) continue;
    if (tags && !tags->empty() && std::find(tags->begin(), tags->end(), ch->object().tag()) == tags->end()) {
      continue;
    }
    Vec3 d = ch->transform().position() - here;
    d.y = 0.0f;
    float l = glm::dot(d, d);
    // Distances are squared here. A target straight above or below is skipped, since it gives no
    // heading to turn to.
    if (l < bestD && l > 1e-6f) {
      bestD = l;
      best = &ch->object();
    }
  }
  if (!best) return;
  Vec3 d = best->transform().position() - here;
  // Yaw 0 faces +Z, hence x before z: a target at +X gives atan2(1, 0), 90 degrees.
  transform().setEulerAngles({0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f});
}

void MeleeInput::started() {
  nearby_.reserve(16);
  attackStateIds_.reserve(attackStates.size());
}

void MeleeInput::update() {
  const Input& in = world().input();
  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  sinceAttackEnd_ += dt;
  Animator* anim = animator();

  // A held block waits for the swing to finish, then rises by itself on a later frame.
  bool wantBlock = !lockInput && in.held[Input::Block] && !isAttacking;
  if (wantBlock != isBlocking) {
    isBlocking = wantBlock;
    if (anim) {
      if (isBlocking) anim->play(blockStateId_);
      // The idle state is played only if the block state is still showing, so another animation
      // that has replaced it is not cut off.
      if (!isBlocking && anim->isInState(blockStateId_)) {
        if (Character* ch = object().getComponent<Character>()) ch->playAnimation(ch->idleState);
      }
    }
  }

  if (isAttacking) {
    attackTime_ += dt;
    // The state left by its own transition, or no event came: the attack is over.
    const auto k = static_cast<std::size_t>(comboIndex);
    // With -1, for no animator or no known state, only the time limit can end the attack.
    const int state = anim && k < attackStateIds_.size() ? attackStateIds_[k] : -1;
    bool left = state >= 0 && !anim->isInState(state);
    if (left || attackTime_ > kAttackFallback) attackEnd();
  }
  if (lockInput) queued_ = false;
  // A frozen or paused character does not start attacks.
  if (in.pressed[Input::Attack] && !lockInput && !isBlocking && dt > 0.0f) attack();
}

// The flags are cleared by hand because attackEnd() would start a queued attack on the way out.
void MeleeInput::disabled() {
  isAttacking = false;
  isBlocking = false;
  queued_ = false;
  closeHitWindow();
}

void MeleeInput::reflect(ClassBuilder<MeleeInput>& c) {
  c.field("lockInput", &MeleeInput::lockInput)
      .field("attackStates", &MeleeInput::attackStates)
      .field("comboWindow", &MeleeInput::comboWindow)
      .field("attackStaminaCost", &MeleeInput::attackStaminaCost)
      .field("blockState", &MeleeInput::blockState)
      .field("autoAimRange", &MeleeInput::autoAimRange)
      .field("weapon", &MeleeInput::weapon)
      .field("aimTags", &MeleeInput::aimTags)
      .field("isAttacking", &MeleeInput::isAttacking)
      .field("isBlocking", &MeleeInput::isBlocking)
      .field("comboIndex", &MeleeInput::comboIndex)
      .field("attacksStarted", &MeleeInput::attacksStarted)
      .field("attacksRefused", &MeleeInput::attacksRefused)
      .op("openHitWindow", &MeleeInput::openHitWindow)
      .op("closeHitWindow", &MeleeInput::closeHitWindow)
      .op("attackEnd", &MeleeInput::attackEnd)
      .op("attack", &MeleeInput::attack);
}

}  // namespace sf
