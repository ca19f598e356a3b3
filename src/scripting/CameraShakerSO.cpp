/*
 * Hands the preset's four numbers to the camera shaker of its world.
 */
#include "scripting/CameraShakerSO.h"

#include "platform/packages/CameraShaker.h"

namespace sf {

void CameraShakerSO::ShakeCamera() {
  // Looked up on each call, so no pointer to an earlier shaker is kept.
  CameraShaker* shaker = CameraShaker::instance(world());
  if (!shaker) {
    if (!warned_)
      world().log().error("shake preset " + object().name() + ": the scene's camera has no shaker");
    // Limits the error to one per preset; a shaker found on a later call is still used.
    warned_ = true;
    return;
  }
  shaker->shakeOnce(shakeMG, ShakeRo, ShakeTimeIN, ShakeTimeOUT);
}

void CameraShakerSO::reflect(ClassBuilder<CameraShakerSO>& c) {
  c.field("shakeMG", &CameraShakerSO::shakeMG)
      .field("ShakeRo", &CameraShakerSO::ShakeRo)
      .field("ShakeTimeIN", &CameraShakerSO::ShakeTimeIN)
      .field("ShakeTimeOUT", &CameraShakerSO::ShakeTimeOUT)
      .op("ShakeCamera", &CameraShakerSO::ShakeCamera);
}

}  // namespace sf
