/*
 * Moves a thrown star each frame and settles what it hits. The star ends at its first valid hit,
 * at an obstacle or when its lifetime runs out, and spent_ makes sure only one of these counts.
 */
#include "powers/ShurikenStar.h"

#include "platform/packages/Character.h"
#include "platform/packages/DamageRecord.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void ShurikenStar::reflect(ClassBuilder<ShurikenStar>& c) {
  c.field("velocity", &ShurikenStar::velocity)
      .field("lifetime", &ShurikenStar::lifetime)
      .field("spin", &ShurikenStar::spin)
      .field("damage", &ShurikenStar::damage)
      .field("targetTag", &ShurikenStar::targetTag)
      .field("sender", &ShurikenStar::sender);
}

void ShurikenStar::update() {
  const float dt = world().time().deltaTime;
  transform().translate(velocity * dt);
  transform().rotate(Vec3{0.0f, spin * dt, 0.0f});
  lifetime -= dt;
  if (lifetime <= 0.0f && !spent_) {
    spent_ = true;
    world().destroy(object());
  }
}

void ShurikenStar::triggerEnter(Collider& other) {
  // The object lives on until the end of the frame, so further contacts can still arrive after the
  // first.
  if (spent_) return;
  SceneObject& o = other.object();
  const SceneObject* by = sender.get();
  if (by && (&o == by || o.isChildOf(*by))) return;
  if (o.compareTag(targetTag)) {
    Character* ch = o.getComponent<Character>();
    // A dead target, or one without a Character, does not use up the star.
    if (!ch || ch->isDead) return;
    DamageRecord hit;
    hit.damageValue = damage;
    hit.sender = sender;
    hit.hitPosition = transform().position();
    ch->takeDamage(hit, true);
  } else if (other.isTrigger || o.compareTag("Player")) {
    return;  // sensors and friends let it through; walls do not
  }
  spent_ = true;
  world().destroy(object());
}

}  // namespace sf
