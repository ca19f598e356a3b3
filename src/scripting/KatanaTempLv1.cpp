/*
 * Sets its transform to a fixed position and rotation once, on start.
 */
#include "scripting/KatanaTempLv1.h"

namespace sf {

void KatanaTempLv1::started() {
  transform().setPosition(Vec3{-0.005f, 0.006f, 0.023f});
  transform().setRotation(quatFromEuler(Vec3{-12.527f, 12.598f, 3.84f}));
}

// Nothing to register; the cast marks the parameter as unused.
void KatanaTempLv1::reflect(ClassBuilder<KatanaTempLv1>& c) { (void)c; }

}  // namespace sf
