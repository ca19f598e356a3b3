#include "camera/CombatCameraSwitch.h"

#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void CombatCameraSwitch::created() {
  hits_.reserve(32);
  findPlayer_ = !player;
}

void CombatCameraSwitch::disabled() {
  // Switched off mid-fight: its end will never be told; it starts afresh.
  inFight = false;
  calm_ = 0.0f;
}

bool CombatCameraSwitch::opponentNear(const SceneObject& who) {
  Physics& physics = world().physics();
  if (!tag_ || tag_.name() != tagToDetect) tag_ = physics.queryTag(tagToDetect);
  physics.overlapSphere(who.transform().position(), radius, hits_, tag_);
  for (Collider* c : hits_) {
    const Character* ch = c->object().getComponentInParent<Character>();
    if (ch && ch->alive() && fights(*ch)) return true;
  }
  return false;
}

bool CombatCameraSwitch::fights(const Character& ch) {
  // A bystander of the tag (a worker, a frozen trainee) has a brain that
  // looks for no one: no fight is near.
  const auto* ai = ch.object().getComponent<AICharacter>();
  return !ai || (ai->detectionRange > 0.0f && !ai->tagsToDetect.empty());
}

void CombatCameraSwitch::fixedUpdate() {
  SceneObject* who = player.get();
  if (findPlayer_ && (!who || !who->activeInHierarchy())) {
    // The chosen character is switched on by the level after we start.
    who = world().findWithTag("Player");
    player = who;
  }
  if (!who || !who->activeInHierarchy()) return;
  if (opponentNear(*who)) {
    calm_ = 0.0f;
    if (!inFight) {
      inFight = true;
      onFightStart.invoke(who);
    }
  } else if (inFight) {
    calm_ += world().time().fixedDeltaTime;
    if (calm_ >= calmDelay) {
      inFight = false;
      calm_ = 0.0f;
      onFightEnd.invoke(who);
    }
  }
}

void CombatCameraSwitch::reflect(ClassBuilder<CombatCameraSwitch>& c) {
  c.field("player", &CombatCameraSwitch::player)
      .field("radius", &CombatCameraSwitch::radius)
      .field("tagToDetect", &CombatCameraSwitch::tagToDetect)
      .field("calmDelay", &CombatCameraSwitch::calmDelay)
      .field("onFightStart", &CombatCameraSwitch::onFightStart)
      .field("onFightEnd", &CombatCameraSwitch::onFightEnd)
      .field("inFight", &CombatCameraSwitch::inFight);
}

}  // namespace sf
