#pragma once

#include "platform/math.h"
#include "platform/world.h"

namespace sf {

// Bobs its object up and down about where it started.
class SpaceShipFloat final : public Component {
 public:
  float amplitude = 0.0f;
  float speed1 = 0.0f;    // radians per second
  float tempVal1 = 0.0f;  // start position, recorded when it starts
  float tempVal2 = 0.0f;
  float tempVal3 = 0.0f;
  Vec3 tempPos{0.0f};

  void started() override;
  void update() override;
  static void reflect(ClassBuilder<SpaceShipFloat>& c);
};

}  // namespace sf
