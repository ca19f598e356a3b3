#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

// The sky dome object: the window draws a gradient dome around the camera
// while this object is active. The graphics setting shows or hides it.
class SkyDome final : public Component {
 public:
  Color zenithColor{0.25f, 0.45f, 0.85f, 1.0f};
  Color horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
  float radius = 400.0f;
  static void reflect(ClassBuilder<SkyDome>& c);
};

}  // namespace sf
