/*
 * Writes one of two background colours to the Camera on its own object when enabled or disabled,
 * and does nothing without a Camera.
 */
#include "platform/packages/SkyCamera.h"

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void SkyCamera::enabled() {
  if (auto* cam = object().getComponent<Camera>()) cam->background = skyColor;
}
void SkyCamera::disabled() {
  if (auto* cam = object().getComponent<Camera>()) cam->background = plainColor;
}

void SkyCamera::reflect(ClassBuilder<SkyCamera>& c) {
  c.field("skyColor", &SkyCamera::skyColor).field("plainColor", &SkyCamera::plainColor);
}

}  // namespace sf
