/*
 * Spins the object each frame; scaling by deltaTime makes a valX of 90 a quarter turn per second.
 */
#include "scripting/katanaRotate.h"

namespace sf {

void katanaRotate::update() { transform().rotate(Vec3{valX, valY, valZ} * world().time().deltaTime); }

void katanaRotate::reflect(ClassBuilder<katanaRotate>& c) {
  c.field("valX", &katanaRotate::valX).field("valY", &katanaRotate::valY).field("valZ", &katanaRotate::valZ);
}

}  // namespace sf
