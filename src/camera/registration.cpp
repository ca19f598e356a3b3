/*
 * Adds eight camera component types to the registry it is given, one call each. A new camera
 * component needs both its include and its add call here to be registered with them.
 */
#include "camera/CombatCameraSwitch.h"
#include "camera/DungeonCamera.h"
#include "camera/FollowCamera.h"
#include "camera/FreeCamTriggerTolv.h"
#include "camera/ManualCameraControls.h"
#include "camera/SmoothTolv.h"
#include "camera/cameraCopier.h"
#include "camera/fixedCameraRotation.h"
#include "game_registration.h"
#include "platform/reflect.h"

namespace sf {

void registerCameraComponents(Registry& r) {
  r.add<fixedCameraRotation>();
  r.add<CombatCameraSwitch>();
  r.add<ManualCameraControls>();
  r.add<FollowCamera>();
  r.add<DungeonCamera>();
  r.add<SmoothTolv>();
  r.add<cameraCopier>();
  r.add<FreeCamTriggerTolv>();
}

}  // namespace sf
