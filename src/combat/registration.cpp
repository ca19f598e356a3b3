#include "combat/EnemyDeath.h"
#include "combat/FloatingTextCombat.h"
#include "combat/SlashDamage.h"
#include "combat/swordHitControl.h"
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerCombatComponents(Registry& r) {
  r.add<swordHitControl>();
  r.add<SlashDamage>();
  r.add<FloatingTextCombat>();
  r.add<EnemyDeath>();
}

}  // namespace sf
