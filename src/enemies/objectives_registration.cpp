/*
 * Adds the objective and sensor components to the registry it is given. TargetSensorCore is not
 * added itself; its two subclasses are, and they expose its fields through reflectCore(). Another
 * component of this group needs its header and an add call here.
 */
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
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

// Objective scripts and target sensors.
void registerObjectiveComponents(Registry& r) {
  r.add<destination>();
  r.add<DestinationManager>();
  r.add<level3ManagerTolv>();
  r.add<Level8Extra>();
  r.add<ExtraLevelControl>();
  r.add<trainingLevel>();
  r.add<collisionDetector>();
  r.add<PlayerhealthIncrementer>();
  r.add<TargetSensor>();
  r.add<PlayerTargetSensor>();
}

}  // namespace sf
