/*
 * Hands a freshly placed camera to its shaker for this frame's shake.
 */
#include "platform/packages/CameraController.h"

#include "platform/packages/CameraShaker.h"

namespace sf {

void CameraController::placed() { CameraShaker::placedFresh(object()); }

}  // namespace sf
