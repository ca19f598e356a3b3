#include "platform/packages/MeleeWeapon.h"

#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void MeleeWeapon::openHitWindow() {
  hitWindowOpen = true;
  hitsThisWindow = 0;
  hit_.clear();
}
void MeleeWeapon::closeHitWindow() { hitWindowOpen = false; }
void MeleeWeapon::created() {}
void MeleeWeapon::update() {}

void MeleeWeapon::reflect(ClassBuilder<MeleeWeapon>& c) {
  c.field("damage", &MeleeWeapon::damage)
      .field("reach", &MeleeWeapon::reach)
      .field("tip", &MeleeWeapon::tip)
      .field("targetTags", &MeleeWeapon::targetTags)
      .field("recoilID", &MeleeWeapon::recoilID)
      .field("hitReaction", &MeleeWeapon::hitReaction)
      .field("hitWindowOpen", &MeleeWeapon::hitWindowOpen)
      .field("hitsThisWindow", &MeleeWeapon::hitsThisWindow)
      .op("openHitWindow", &MeleeWeapon::openHitWindow)
      .op("closeHitWindow", &MeleeWeapon::closeHitWindow);
}

}  // namespace sf
