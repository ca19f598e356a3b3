#include "powers/powerColliders.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "powers/powerController.h"

namespace sf {

void powerColliders::reflect(ClassBuilder<powerColliders>& c) {
  c.field("shurikenPower", &powerColliders::shurikenPower)
      .field("firePower", &powerColliders::firePower)
      .field("snowPower", &powerColliders::snowPower)
      .field("_powerManager", &powerColliders::_powerManager)
      .field("callOnce", &powerColliders::callOnce);
}

void powerColliders::enabled() { _powerManager = world().findObjectOfType<powerController>(); }

// Only the player picks it up.
void powerColliders::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void powerColliders::triggerEnter(Collider& other) {
  if (!other.object().compareTag("Player") || !callOnce) return;
  if (!_powerManager) _powerManager = world().findObjectOfType<powerController>();
  powerController* powers = _powerManager.get();
  if (!powers) {
    // Nothing could receive the use; the pickup stays for a level that has one.
    warn("no powerController in the scene");
    return;
  }
  callOnce = false;
  if (shurikenPower) {
    powers->incrementShurikenPower();
  } else if (firePower) {
    powers->incrementFirePower();
  } else if (snowPower) {
    powers->incrementSnowPower();
  }
  // A one-shot outlives the pickup, which goes at the end of this frame.
  if (AudioSource* sound = object().getComponent<AudioSource>()) sound->playOneShot(sound->clip);
  world().destroy(object());
}

}  // namespace sf
