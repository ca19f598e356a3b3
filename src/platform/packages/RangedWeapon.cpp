/*
 * Spends ammunition on instant-hit shots and refills the clip from a reserve. A shot passes the
 * cooldown, dead-owner and empty-clip checks in that order, then raises its event before the ray
 * is cast, so listeners run ahead of the damage. The per-frame update only runs down the cooldown
 * that a shot sets.
 */
#include "platform/packages/RangedWeapon.h"

#include <algorithm>

#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void RangedWeapon::fire() {
  if (cooldown_ > 0.0f) return;
  Character* owner = object().getComponentInParent<Character>();
  if (owner && owner->isDead) return;
  if (ammo <= 0) {
    onEmptyClip.invoke(&object());
    return;
  }
  --ammo;
  cooldown_ = fireInterval;
  onFire.invoke(&object());
  RaycastHit hit;
  Vec3 from = transform().position();
  Vec3 dir = transform().forward();
  // Step past our own body: the first hit that is not ours.
  for (int i = 0; i < 4 && world().physics().raycast(from, dir, range, hit); ++i) {
    Character* victim = hit.collider ? hit.collider->object().getComponentInParent<Character>() : nullptr;
    if (victim && victim == owner) {
      // The nudge keeps the next cast from meeting the same surface again. After four hits on our
      // own body the shot ends without a victim.
      from = hit.point + dir * 0.01f;
      continue;
    }
    if (victim) {
      DamageRecord rec;
      rec.damageValue = damage;
      rec.sender = &object();
      rec.hitPosition = hit.point;
      victim->takeDamage(rec, true);
    }
    break;
  }
}

void RangedWeapon::reload() {
  // Bounded by both room and reserve: 7 of 10 rounds with 2 in reserve takes 2. A full clip gives
  // 0 and changes nothing.
  int take = std::min(clipSize - ammo, reserveAmmo);
  if (take <= 0) return;
  ammo += take;
  reserveAmmo -= take;
}

void RangedWeapon::update() {
  if (cooldown_ > 0.0f) cooldown_ -= world().time().deltaTime;
}

void RangedWeapon::reflect(ClassBuilder<RangedWeapon>& c) {
  c.field("ammo", &RangedWeapon::ammo)
      .field("clipSize", &RangedWeapon::clipSize)
      .field("reserveAmmo", &RangedWeapon::reserveAmmo)
      .field("damage", &RangedWeapon::damage)
      .field("range", &RangedWeapon::range)
      .field("fireInterval", &RangedWeapon::fireInterval)
      .field("onEmptyClip", &RangedWeapon::onEmptyClip)
      .field("onFire", &RangedWeapon::onFire)
      .op("fire", &RangedWeapon::fire)
      .op("reload", &RangedWeapon::reload);
}

}  // namespace sf
