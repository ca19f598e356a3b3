/*
 * Enters the combat component classes in the registry it is given, one add call per class and no
 * other logic.
 */
#include "combat/BodyHealthLink.h"
#include "combat/EnemyDeath.h"
#include "combat/FloatingTextCombat.h"
#include "combat/HitEffect.h"
#include "combat/SlashDamage.h"
#include "combat/Tarn_Limb_Hitbox.h"
#include "combat/Tarn_Main_Health.h"
#include "combat/Tarn_Marker.h"
#include "combat/Tarn_Marker_Manager.h"
#include "combat/Tarn_Shield.h"
#include "combat/Tarn_Weapon_Animation_Events.h"
#include "combat/WeaponSwing.h"
#include "combat/swordHitControl.h"
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

// A new combat component needs its header included above and its own add line here; the list is
// written by hand, so nothing picks up a class automatically.
void registerCombatComponents(Registry& r) {
  r.add<swordHitControl>();
  r.add<SlashDamage>();
  r.add<FloatingTextCombat>();
  r.add<EnemyDeath>();
  r.add<Tarn_Main_Health>();
  r.add<Tarn_Limb_Hitbox>();
  r.add<Tarn_Shield>();
  r.add<Tarn_Marker>();
  r.add<Tarn_Marker_Manager>();
  r.add<Tarn_Weapon_Animation_Events>();
  r.add<WeaponSwing>();
  r.add<HitEffect>();
  r.add<BodyHealthLink>();
}

}  // namespace sf
