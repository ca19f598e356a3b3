#include "combat/EnemyDeath.h"
#include "combat/FloatingTextCombat.h"
#include "combat/SlashDamage.h"
#include "combat/swordHitControl.h"
#include "platform/reflect.h"

namespace sf {

void registerCombatComponents(Registry& r) {
  r.add<swordHitControl>("swordHitControl");
  r.add<SlashDamage>("SlashDamage");
  r.add<FloatingTextCombat>("FloatingTextCombat");
  r.add<EnemyDeath>("EnemyDeath");
}

}  // namespace sf
