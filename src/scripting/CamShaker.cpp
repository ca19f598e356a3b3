/*
 * Forwards a scene event's shake request to the preset component on the object passed in.
 */
#include "scripting/CamShaker.h"

#include "scripting/CameraShakerSO.h"

namespace sf {

void CamShaker::ShakeCam(SceneObject* _shake) {
  CameraShakerSO* preset = _shake ? _shake->getComponent<CameraShakerSO>() : nullptr;
  if (!preset) {
    // Logged once per component, so repeated events don't flood the log.
    if (!warned_) warn("ShakeCam without a shake preset", Log::Level::Error);
    warned_ = true;
    return;
  }
  preset->ShakeCamera();
}

void CamShaker::reflect(ClassBuilder<CamShaker>& c) { c.op("ShakeCam", &CamShaker::ShakeCam); }

}  // namespace sf
