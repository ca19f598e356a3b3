#include "enemies/collisionDetector.h"
#include "enemies/level3ManagerTolv.h"
#include "enemies/trainingLevel.h"
#include "platform/reflect.h"

namespace sf {

// Objective scripts and target sensors.
void registerObjectiveComponents(Registry& r) {
  r.add<level3ManagerTolv>("level3ManagerTolv");
  r.add<trainingLevel>("trainingLevel");
  r.add<collisionDetector>("collisionDetector");
}

}  // namespace sf
