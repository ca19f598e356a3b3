#include "platform/packages/RangedWeapon.h"

#include "platform/world.h"

namespace sf {

void RangedWeapon::fire() {}
void RangedWeapon::reload() {}
void RangedWeapon::update() {}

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
