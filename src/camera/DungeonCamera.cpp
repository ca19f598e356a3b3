/*
 * Trails a target at a fixed world offset, recorded once from the starting positions, and turns to
 * look at it after each move.
 */
#include "camera/DungeonCamera.h"

#include "camera/RigMath.h"
#include "platform/world.h"

namespace sf {

void DungeonCamera::started() {
  if (SceneObject* t = target.get()) {
    offset = transform().position() - t->transform().position();
    recorded_ = true;
  }
}

void DungeonCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  // Covers a target that was still missing when started() ran: the offset is taken in the first
  // frame that has one.
  if (!recorded_) started();
  const Vec3 goal = t->transform().position();
  const Vec3 wanted = goal + offset;
  const Vec3 pos = transform().position();
  transform().setPosition(pos + (wanted - pos) * rig::fraction(world().time().deltaTime * damping));
  transform().lookAt(goal);
  placed();
}

void DungeonCamera::reflect(ClassBuilder<DungeonCamera>& c) {
  c.field("target", &DungeonCamera::target)
      .field("damping", &DungeonCamera::damping)
      .field("offset", &DungeonCamera::offset);
}

}  // namespace sf
