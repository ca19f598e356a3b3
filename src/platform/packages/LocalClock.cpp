#include "platform/packages/LocalClock.h"

#include "platform/world.h"

namespace sf {

float LocalClock::deltaTime() const { return world().time().deltaTime * scale(); }
float LocalClock::scaleFor(const SceneObject& o) {
  const LocalClock* c = o.getComponentInParent<LocalClock>();
  return c ? c->scale() : 1.0f;
}
void LocalClock::update() {}
void LocalClock::lateUpdate() {}
void LocalClock::applyToAnimators() {}

void LocalClock::reflect(ClassBuilder<LocalClock>& c) {
  c.field("timeScale", &LocalClock::timeScale)
      .field("paused", &LocalClock::paused)
      .op("pause", &LocalClock::pause)
      .op("resume", &LocalClock::resume);
}

}  // namespace sf
