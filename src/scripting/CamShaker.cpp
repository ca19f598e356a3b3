/*
 * Relays a scene event to the preset component on the object it passes.
 */
#include "scripting/CamShaker.h"

#include "scripting/CameraShakerSO.h"

namespace sf {

void CamShaker::ShakeCam(SceneObject* _shake) {
  // A null argument and an object without a preset share one error, logged once per component.
  CameraShakerSO* preset = _shake ? _shake->getComponent<CameraShakerSO>() : nullptr;
  if (!preset) {
    if (!warned_)
      world().log().error("CamShaker on " + object().path() + ": ShakeCam without a shake preset");
    warned_ = true;
    return;
  }
  preset->ShakeCamera();
}

void CamShaker::reflect(ClassBuilder<CamShaker>& c) { c.op("ShakeCam", &CamShaker::ShakeCam); }

}  // namespace sf
