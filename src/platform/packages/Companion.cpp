/*
 * Walks a companion towards its player until it is followDistance away, and switches between the
 * idle and run states to match. Movement goes through the motor, which adds gravity and
 * collisions. An AICharacter with a target takes precedence, and update then neither moves nor
 * animates. update does not search for a player, so without one the companion stands idle until
 * findPlayer or follow sets it.
 */
#include "platform/packages/Companion.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/world.h"

namespace sf {

void Companion::findPlayer() {
  if (SceneObject* p = world().findWithTag("Player"); p && p != &object()) player = p;
}

void Companion::follow() {
  isFollowing = true;
  if (!player) findPlayer();
}

void Companion::stay() { isFollowing = false; }

void Companion::update() {
  Character* ch = object().getComponent<Character>();
  if (ch && ch->isDead) return;
  if (const AICharacter* ai = object().getComponent<AICharacter>(); ai && ai->target) {
    locomotion_ = nullptr;  // the fight picks the animation; follow picks it again after
    return;
  }
  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  if (dt <= 0.0f) return;
  Vec3 planar{0.0f};
  const char* anim = "Idle";
  if (SceneObject* p = player.get(); p && isFollowing) {
    Vec3 d = p->transform().position() - transform().position();
    d.y = 0.0f;
    float len = glm::length(d);
    if (len > followDistance && len > 1e-4f) {
      Vec3 dir = d / len;
      // The step is capped at the remaining gap, so the companion stops at followDistance instead
      // of overshooting: 0.05 left with a 0.08 step moves 0.05.
      planar = dir * std::min(len - followDistance, followSpeed * dt);
      transform().setEulerAngles({0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f});
      anim = "Run";
    }
  }
  // Called even when standing still, so that gravity and ground snapping continue.
  motor_.move(object(), planar, dt);
  // This compares pointers, which works because anim is only set from the two literals above. If
  // another state is playing, locomotion_ stays unchanged and the switch is tried again next
  // frame.
  if (locomotion_ != anim) {
    Animator* a = object().getComponentInChildren<Animator>();
    if (a && a->hasState(anim) &&
        (a->isInState("Idle") || a->isInState("Run") || a->currentState().empty())) {
      a->play(anim);
      locomotion_ = anim;
    }
  }
}

void Companion::reflect(ClassBuilder<Companion>& c) {
  c.field("player", &Companion::player)
      .field("followDistance", &Companion::followDistance)
      .field("followSpeed", &Companion::followSpeed)
      .field("turnSpeed", &Companion::turnSpeed)
      .field("isFollowing", &Companion::isFollowing)
      .op("findPlayer", &Companion::findPlayer)
      .op("follow", &Companion::follow)
      .op("stay", &Companion::stay);
}

}  // namespace sf
