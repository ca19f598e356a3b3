#include "platform/packages/CharacterMotor.h"

#include "platform/world.h"

namespace sf {

void CharacterMotor::move(SceneObject& object, Vec3 planar, float dt) {
  object.transform().translate(planar);
}

}  // namespace sf
