/*
 * Bobs its object up and down on a sine of the world time, around the position it had on start.
 */
#include "scripting/SpaceShipFloat.h"

#include <cmath>

namespace sf {

void SpaceShipFloat::started() {
  const Vec3 p = transform().position();
  tempVal1 = p.x;
  tempVal2 = p.y;
  tempVal3 = p.z;
}

void SpaceShipFloat::update() {
  const double t = world().time().time;
  // Computed from the starting position, not the current one, so rounding does not build up and
  // other moves are overwritten. With amplitude 2 the height stays within 2 of tempVal2.
  tempPos = Vec3{tempVal1, tempVal2 + amplitude * static_cast<float>(std::sin(speed1 * t)), tempVal3};
  transform().setPosition(tempPos);
}

void SpaceShipFloat::reflect(ClassBuilder<SpaceShipFloat>& c) {
  c.field("amplitude", &SpaceShipFloat::amplitude)
      .field("speed1", &SpaceShipFloat::speed1)
      .field("tempVal1", &SpaceShipFloat::tempVal1)
      .field("tempVal2", &SpaceShipFloat::tempVal2)
      .field("tempVal3", &SpaceShipFloat::tempVal3)
      .field("tempPos", &SpaceShipFloat::tempPos);
}

}  // namespace sf
