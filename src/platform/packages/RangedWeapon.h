#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"

namespace sf {

// A gun: fire() spends one round and casts a ray from the object forward that
// damages the first character hit; pulling the trigger on an empty clip
// raises onEmptyClip.
class RangedWeapon final : public Component {
 public:
  int ammo = 10;
  int clipSize = 10;
  int reserveAmmo = 30;
  int damage = 20;
  float range = 40.0f;
  float fireInterval = 0.2f;
  SceneEvent onEmptyClip;  // carries the weapon's object
  SceneEvent onFire;

  void fire();
  void reload();

  void update() override;
  static void reflect(ClassBuilder<RangedWeapon>& c);

 private:
  float cooldown_ = 0.0f;
};

}  // namespace sf
