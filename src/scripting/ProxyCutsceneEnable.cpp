/*
 * Starts a cutscene and, after a fixed delay, activates a second object.
 */
#include "scripting/ProxyCutsceneEnable.h"

#include "platform/packages/CutscenePlayer.h"

namespace sf {

void ProxyCutsceneEnable::ProxyInstance() {
  if (CutsceneObject) CutsceneObject->play();
  // Counted from this call, not from the cutscene's end, and scheduled even when no cutscene is
  // set.
  invoke(&ProxyCutsceneEnable::turnon, 2.0f);
}

void ProxyCutsceneEnable::turnon() {
  if (DestOBJ) DestOBJ->setActive(true);
}

void ProxyCutsceneEnable::reflect(ClassBuilder<ProxyCutsceneEnable>& c) {
  c.field("CutsceneObject", &ProxyCutsceneEnable::CutsceneObject)
      .field("DestOBJ", &ProxyCutsceneEnable::DestOBJ)
      .op("ProxyInstance", &ProxyCutsceneEnable::ProxyInstance)
      .op("turnon", &ProxyCutsceneEnable::turnon);
}

}  // namespace sf
