#include "enemies/DestinationManager.h"
#include "enemies/ExtraLevelControl.h"
#include "enemies/Level8Extra.h"
#include "enemies/PlayerTargetSensor.h"
#include "enemies/PlayerhealthIncrementer.h"
#include "enemies/TargetSensor.h"
#include "enemies/collisionDetector.h"
#include "enemies/destination.h"
#include "enemies/level3ManagerTolv.h"
#include "enemies/trainingLevel.h"
#include "platform/reflect.h"

namespace sf {

// Objective scripts and target sensors.
void registerObjectiveComponents(Registry& r) {
  r.add<destination>("destination");
  r.add<DestinationManager>("DestinationManager");
  r.add<level3ManagerTolv>("level3ManagerTolv");
  r.add<Level8Extra>("Level8Extra");
  r.add<ExtraLevelControl>("ExtraLevelControl");
  r.add<trainingLevel>("trainingLevel");
  r.add<collisionDetector>("collisionDetector");
  r.add<PlayerhealthIncrementer>("PlayerhealthIncrementer");
  r.add<TargetSensor>("TargetSensor");
  r.add<PlayerTargetSensor>("PlayerTargetSensor");
}

}  // namespace sf
