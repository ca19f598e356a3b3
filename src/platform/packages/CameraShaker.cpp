#include "platform/packages/CameraShaker.h"

#include "platform/world.h"

namespace sf {

void CameraShaker::shakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {}
void CameraShaker::advance(float dt) {}
CameraShaker* CameraShaker::instance(World& world) { return world.findObjectOfType<CameraShaker>(); }
void CameraShaker::created() {}
void CameraShaker::lateUpdate() {}
void CameraShaker::disabled() {}

void CameraShaker::reflect(ClassBuilder<CameraShaker>& c) {
  c.field("positionInfluence", &CameraShaker::positionInfluence)
      .field("rotationInfluence", &CameraShaker::rotationInfluence)
      .field("activeShakes", &CameraShaker::activeShakes);
}

}  // namespace sf
