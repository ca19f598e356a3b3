#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;

// What a hit hands to Character::takeDamage.
struct DamageRecord {
  int damageValue = 0;
  Ref<SceneObject> sender;  // the object that dealt it (its transform)
  Vec3 hitPosition{0.0f};
  int reactionID = 0;  // 0: pick a random hurt state
  int recoilID = 0;    // 0: no recoil
  int damageType = 0;
  bool blocked = false;  // set by the receiver: the hit met a raised guard
  // A heavy blow (a combo's finisher, a big weapon; the receiver adds the
  // killing ones and those that take a large share of its health).
  bool heavy = false;

  static void reflect(ClassBuilder<DamageRecord>& c);
};

// What a melee weapon reports when its hit window touches a character.
struct MeleeHitRecord {
  Ref<SceneObject> attackObject;  // the weapon
  Ref<SceneObject> attacker;      // the weapon's character
  Ref<SceneObject> target;        // the character hit
  int damage = 0;                 // the attack object's damage value
  Vec3 hitPoint{0.0f};

  static void reflect(ClassBuilder<MeleeHitRecord>& c);
};

}  // namespace sf
