/*
 * Registers the fields of both hit records with the reflection builder, each under the name of its
 * member. The strings are separate from the members, so renaming a member leaves the reflected
 * name as it was until its string is changed too.
 */
#include "platform/packages/DamageRecord.h"

#include "platform/scene_object.h"

namespace sf {

void DamageRecord::reflect(ClassBuilder<DamageRecord>& c) {
  c.field("damageValue", &DamageRecord::damageValue)
      .field("sender", &DamageRecord::sender)
      .field("hitPosition", &DamageRecord::hitPosition)
      .field("reactionID", &DamageRecord::reactionID)
      .field("recoilID", &DamageRecord::recoilID)
      .field("damageType", &DamageRecord::damageType)
      .field("blocked", &DamageRecord::blocked)
      .field("heavy", &DamageRecord::heavy);
}

void MeleeHitRecord::reflect(ClassBuilder<MeleeHitRecord>& c) {
  c.field("attackObject", &MeleeHitRecord::attackObject)
      .field("attacker", &MeleeHitRecord::attacker)
      .field("target", &MeleeHitRecord::target)
      .field("damage", &MeleeHitRecord::damage)
      .field("hitPoint", &MeleeHitRecord::hitPoint);
}

}  // namespace sf
