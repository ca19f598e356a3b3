#include "enemies/NPCmanager.h"
#include "enemies/enemyController.h"
#include "enemies/killCount.h"
#include "enemies/targetOrNot.h"
#include "platform/reflect.h"

namespace sf {

void registerEnemiesComponents(Registry& r) {
  r.add<enemyController>("enemyController");
  r.add<targetOrNot>("targetOrNot");
  r.add<killCount>("killCount");
  r.add<NPCmanager>("NPCmanager");
}

}  // namespace sf
