/*
 * Hands the component classes included above to a Registry, one add call per type. It keeps no
 * state of its own, so the result lives wholly in the registry passed in.
 */
#include "platform/packages/registration.h"

#include "platform/packages/AICharacter.h"
#include "platform/packages/AdService.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/Companion.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/packages/EventCounter.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/packages/PlayerController.h"
#include "platform/packages/RangedWeapon.h"
#include "platform/packages/SimpleTargetSensor.h"
#include "platform/packages/SkyCamera.h"
#include "platform/packages/SkyDome.h"
#include "platform/packages/Tween.h"
#include "platform/packages/WaypointArea.h"
#include "platform/reflect.h"

namespace sf {

// Types are named at compile time and nothing here discovers them, so a new component needs both
// its include and a line in this list. Repeated calls are not detected here; what a second add of
// the same type does is up to Registry.
void registerPackageComponents(Registry& r) {
  r.add<Character>();
  r.add<PlayerController>();
  r.add<MeleeInput>();
  r.add<MeleeWeapon>();
  r.add<RangedWeapon>();
  r.add<OrbitCamera>();
  r.add<WaypointArea>();
  r.add<AICharacter>();
  r.add<Companion>();
  r.add<SimpleTargetSensor>();
  r.add<LocalClock>();
  r.add<Tween>();
  r.add<CutscenePlayer>();
  r.add<CameraShaker>();
  r.add<FloatingText>();
  r.add<MarkerManager>();
  r.add<SkyCamera>();
  r.add<SkyDome>();
  r.add<AdService>();
  r.add<EventCounter>();
}

}  // namespace sf
