#include "platform/registration.h"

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

void registerPackageComponents(Registry& r) {
  r.add<Character>("Character");
  r.add<PlayerController>("PlayerController");
  r.add<MeleeInput>("MeleeInput");
  r.add<MeleeWeapon>("MeleeWeapon");
  r.add<RangedWeapon>("RangedWeapon");
  r.add<OrbitCamera>("OrbitCamera");
  r.add<WaypointArea>("WaypointArea");
  r.add<AICharacter>("AICharacter");
  r.add<Companion>("Companion");
  r.add<SimpleTargetSensor>("SimpleTargetSensor");
  r.add<LocalClock>("LocalClock");
  r.add<Tween>("Tween");
  r.add<CutscenePlayer>("CutscenePlayer");
  r.add<CameraShaker>("CameraShaker");
  r.add<FloatingText>("FloatingText");
  r.add<MarkerManager>("MarkerManager");
  r.add<SkyCamera>("SkyCamera");
  r.add<SkyDome>("SkyDome");
  r.add<AdService>("AdService");
  r.add<EventCounter>("EventCounter");
}

}  // namespace sf
