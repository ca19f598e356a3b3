/*
 * Polls the limb's health in lateUpdate and, once it is 0 or missing, takes the limb out of play
 * by disabling the collider, if asked, and then the component.
 */
#include "combat/Tarn_Limb_Hitbox.h"

#include "combat/Tarn_Main_Health.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void Tarn_Limb_Hitbox::reflect(ClassBuilder<Tarn_Limb_Hitbox>& c) {
  c.field("Info", &Tarn_Limb_Hitbox::Info)
      .field("MainHealth", &Tarn_Limb_Hitbox::MainHealth)
      .field("DisableColliderOnDeath", &Tarn_Limb_Hitbox::DisableColliderOnDeath);
}

void Tarn_Limb_Hitbox::started() {
  if (!MainHealth) reportMissingHealth();
}

void Tarn_Limb_Hitbox::reportMissingHealth() {
  // Both started() and lateUpdate() can come here; the flag keeps it to one error per component.
  if (reported_) return;
  reported_ = true;
  world().log().error("Excuse me, but it looks like the object called " + object().name() +
                      " is missing it's Main Health parent! Please, assign it before we can continue!");
}

void Tarn_Limb_Hitbox::lateUpdate() {
  const Tarn_Main_Health* health = MainHealth.get();
  // A limb whose health is gone counts as dead: it stops catching blades.
  if (!health) reportMissingHealth();
  if (health && health->_health > 0) return;
  if (DisableColliderOnDeath) {
    if (Collider* c = object().getComponent<Collider>()) c->setEnabled(false);
  }
  // Runs even when the collider is left on; nothing here turns either back on if the health rises
  // again.
  setEnabled(false);
}

}  // namespace sf
