/*
 * Adds seven enemy and survival components to the registry the caller passes in. Each add names
 * the class itself, so a new entry needs its header included too.
 */
#include "enemies/NPCmanager.h"
#include "enemies/WaveEscalation.h"
#include "enemies/enemyController.h"
#include "enemies/killCount.h"
#include "enemies/survivalController.h"
#include "enemies/survivalScore.h"
#include "enemies/targetOrNot.h"
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerEnemiesComponents(Registry& r) {
  r.add<enemyController>();
  r.add<targetOrNot>();
  r.add<killCount>();
  r.add<NPCmanager>();
  r.add<survivalController>();
  r.add<survivalScore>();
  r.add<WaveEscalation>();
}

}  // namespace sf
