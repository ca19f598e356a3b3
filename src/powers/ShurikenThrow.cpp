/*
 * Runs a short burst of throws timed by a repeating call that starts when the component is enabled
 * and ends once the count is reached or the component is disabled. Each throw looks for a target
 * afresh, so a burst can switch enemies as they fall or move. The star is then given its velocity,
 * lifetime, damage, tag and sender, and flies on its own.
 */
#include "powers/ShurikenThrow.h"

#include <limits>

#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "powers/ShurikenStar.h"

namespace sf {

void ShurikenThrow::reflect(ClassBuilder<ShurikenThrow>& c) {
  c.field("star", &ShurikenThrow::star)
      .field("thrower", &ShurikenThrow::thrower)
      .field("count", &ShurikenThrow::count)
      .field("firstDelay", &ShurikenThrow::firstDelay)
      .field("interval", &ShurikenThrow::interval)
      .field("speed", &ShurikenThrow::speed)
      .field("range", &ShurikenThrow::range)
      .field("damage", &ShurikenThrow::damage)
      .field("targetTag", &ShurikenThrow::targetTag)
      .field("throwClip", &ShurikenThrow::throwClip)
      .op("throwStar", &ShurikenThrow::throwStar);
}

// A fresh burst each time: with the defaults, stars leave 0.5, 1.1 and 1.7 s after enabling.
void ShurikenThrow::enabled() {
  thrown_ = 0;
  candidates_.reserve(32);
  if (count > 0) invokeRepeating(&ShurikenThrow::throwStar, firstDelay, interval);
}

// Hidden: the throwing stops with the power.
void ShurikenThrow::disabled() { cancelInvoke(&ShurikenThrow::throwStar); }

SceneObject* ShurikenThrow::nearestTarget(Vec3 from) {
  candidates_.clear();
  world().findObjectsWithTag(targetTag, candidates_);
  SceneObject* best = nullptr;
  // Starting at the range makes it the cutoff too: a target exactly that far away is not taken.
  float bestDistance = range;
  for (SceneObject* o : candidates_) {
    const Character* ch = o->getComponent<Character>();
    if (!ch || ch->isDead || ch->currentHealth <= 0.0f || !o->activeInHierarchy()) continue;
    const float d = glm::length(o->transform().position() - from);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

void ShurikenThrow::throwStar() {
  // Counted before the template check, so a missing star still ends the repeat after `count`
  // warnings.
  if (++thrown_ >= count) cancelInvoke(&ShurikenThrow::throwStar);
  if (!star) {
    warn("no star template");
    return;
  }
  SceneObject* by = thrower ? thrower.get() : object().parent();
  const Vec3 from = transform().position();
  Vec3 dir = by ? by->transform().forward() : transform().forward();
  if (SceneObject* t = nearestTarget(from)) {
    // Aims one unit above the target's origin; a near-zero vector cannot be normalized, so the
    // forward direction stays.
    const Vec3 to = t->transform().position() + Vec3{0.0f, 1.0f, 0.0f} - from;
    if (glm::length(to) > 0.01f) dir = glm::normalize(to);
  }
  SceneObject& copy = world().instantiate(*star, from, lookRotation(dir));
  if (ShurikenStar* s = copy.getComponent<ShurikenStar>()) {
    s->velocity = dir * speed;
    // Long enough to cover the range: 14 / 16 gives 0.875 s. A speed of zero must not divide.
    s->lifetime = speed > 0.0f ? range / speed : 0.0f;
    s->damage = damage;
    s->targetTag = targetTag;
    s->sender = by;
  }
  if (AudioSource* sound = object().getComponent<AudioSource>()) sound->playOneShot(throwClip);
}

}  // namespace sf
