#include "enemies/DestinationManager.h"

#include "platform/packages/CutscenePlayer.h"
#include "platform/physics.h"

namespace sf {

void DestinationManager::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void DestinationManager::triggerEnter(Collider& other) {
  // The waypoint is gone for good once reached; a second collider of the
  // player entering in the same frame must not reveal or play twice.
  if (reached_ || !other.object().compareTag("Player")) return;
  reached_ = true;
  if (IsCutscene && cutObj) cutObj->play();
  if (IsLevel1) {
    invoke(&DestinationManager::ObjON, 2.0f);
    object().setActive(false);
  } else {
    if (Dest) Dest->setActive(true);
    world().destroy(object());
  }
}

void DestinationManager::ObjON() {
  if (Dest) Dest->setActive(true);
}

void DestinationManager::reflect(ClassBuilder<DestinationManager>& c) {
  c.field("Dest", &DestinationManager::Dest)
      .field("IsCutscene", &DestinationManager::IsCutscene)
      .field("cutObj", &DestinationManager::cutObj)
      .field("IsLevel1", &DestinationManager::IsLevel1)
      .op("ObjON", &DestinationManager::ObjON);
}

}  // namespace sf
