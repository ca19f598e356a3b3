#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Collider;

// Finds the hit box of the sword the player carries into the level and lets
// the attack animations switch it on and off.
class swordHitControl final : public Component {
 public:
  std::vector<Ref<SceneObject>> hitBoxes;
  Ref<SceneObject> selectedSword;
  Ref<Collider> selectedSwordCollider;

  void created() override;
  void findActiveHitBox();
  void activateHitBoxCollider();
  void deactivateHitBoxCollider();

  static void reflect(ClassBuilder<swordHitControl>& c);
};

}  // namespace sf
