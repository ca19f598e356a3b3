/*
 * Reacts to the player entering a zone by switching four scene objects on or off, so that one
 * camera and one trigger zone take over from another.
 */
#include "camera/FreeCamTriggerTolv.h"

#include "platform/physics.h"

namespace sf {

// Only the player walks into these.
void FreeCamTriggerTolv::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void FreeCamTriggerTolv::triggerEnter(Collider& other) {
  // Checks the tag itself, so the switch does not depend on the filter alone.
  if (!other.object().compareTag("Player")) return;
  setActive(CamToOFF, false);
  setActive(CamToON, true);
  setActive(TrigToON, true);
  setActive(TrigToOFF, false);
}

void FreeCamTriggerTolv::reflect(ClassBuilder<FreeCamTriggerTolv>& c) {
  c.field("CamToOFF", &FreeCamTriggerTolv::CamToOFF)
      .field("CamToON", &FreeCamTriggerTolv::CamToON)
      .field("TrigToOFF", &FreeCamTriggerTolv::TrigToOFF)
      .field("TrigToON", &FreeCamTriggerTolv::TrigToON);
}

}  // namespace sf
