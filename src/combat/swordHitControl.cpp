/*
 * Finds the collider of the sword selected in the game controller and switches it for attack
 * animations. The lookup runs on a delayed call set up at creation and can be repeated through
 * findActiveHitBox; while no collider is held, both switch methods do nothing.
 */
#include "combat/swordHitControl.h"

#include "level/shooterGameController.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void swordHitControl::reflect(ClassBuilder<swordHitControl>& c) {
  c.field("hitBoxes", &swordHitControl::hitBoxes)
      .field("selectedSword", &swordHitControl::selectedSword)
      .field("selectedSwordCollider", &swordHitControl::selectedSwordCollider)
      .op("findActiveHitBox", &swordHitControl::findActiveHitBox)
      .op("activateHitBoxCollider", &swordHitControl::activateHitBoxCollider)
      .op("deactivateHitBoxCollider", &swordHitControl::deactivateHitBoxCollider);
}

void swordHitControl::created() { invoke(&swordHitControl::findActiveHitBox, 3.0f); }

void swordHitControl::findActiveHitBox() {
  auto* gm = world().findObjectOfType<shooterGameController>();
  if (!gm) {
    world().log().warning("swordHitControl: no shooterGameController in the scene");
    // Leaving here keeps the sword and collider from an earlier lookup.
    return;
  }
  selectedSword = gm->swordSelected;
  // The hit box sits two levels below the sword object.
  SceneObject* sword = selectedSword.get();
  SceneObject* box = nullptr;
  // Each level is tested for children before front() is called on it, because front() on an empty
  // list is not valid.
  if (sword && !sword->children().empty() && !sword->children().front()->children().empty()) {
    box = sword->children().front()->children().front();
  }
  // Assigned even when nothing was found, so a failed lookup clears the previous sword's collider
  // instead of leaving it to be switched.
  selectedSwordCollider = box ? box->getComponent<Collider>() : nullptr;
  if (!selectedSwordCollider) {
    world().log().warning("swordHitControl: the selected sword has no hit box collider two levels down");
  }
}

void swordHitControl::activateHitBoxCollider() {
  if (selectedSwordCollider) selectedSwordCollider->setEnabled(true);
}

void swordHitControl::deactivateHitBoxCollider() {
  if (selectedSwordCollider) selectedSwordCollider->setEnabled(false);
}

}  // namespace sf
