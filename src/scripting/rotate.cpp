/*
 * Turns the object by axis times deltaTime in the late update.
 */
#include "scripting/rotate.h"

namespace sf {

void rotate::lateUpdate() { transform().rotate(axis * world().time().deltaTime); }

void rotate::reflect(ClassBuilder<rotate>& c) { c.field("axis", &rotate::axis); }

}  // namespace sf
