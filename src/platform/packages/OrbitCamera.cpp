#include "platform/packages/OrbitCamera.h"

#include "platform/world.h"

namespace sf {

void OrbitCamera::lateUpdate() {}

void OrbitCamera::reflect(ClassBuilder<OrbitCamera>& c) {
  c.field("target", &OrbitCamera::target)
      .field("horizontalAngle", &OrbitCamera::horizontalAngle)
      .field("verticalAngle", &OrbitCamera::verticalAngle)
      .field("height", &OrbitCamera::height)
      .field("distance", &OrbitCamera::distance)
      .field("lookHeight", &OrbitCamera::lookHeight)
      .field("dragSpeed", &OrbitCamera::dragSpeed)
      .field("minVerticalAngle", &OrbitCamera::minVerticalAngle)
      .field("maxVerticalAngle", &OrbitCamera::maxVerticalAngle)
      .field("followSharpness", &OrbitCamera::followSharpness)
      .field("dragEnabled", &OrbitCamera::dragEnabled);
}

}  // namespace sf
