#include "camera/FreeCamTriggerTolv.h"

#include "platform/physics.h"

namespace sf {

namespace {
void show(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

// Only the player walks into these.
void FreeCamTriggerTolv::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void FreeCamTriggerTolv::triggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  show(CamToOFF, false);
  show(CamToON, true);
  show(TrigToON, true);
  show(TrigToOFF, false);
}

void FreeCamTriggerTolv::reflect(ClassBuilder<FreeCamTriggerTolv>& c) {
  c.field("CamToOFF", &FreeCamTriggerTolv::CamToOFF)
      .field("CamToON", &FreeCamTriggerTolv::CamToON)
      .field("TrigToOFF", &FreeCamTriggerTolv::TrigToOFF)
      .field("TrigToON", &FreeCamTriggerTolv::TrigToON);
}

}  // namespace sf
