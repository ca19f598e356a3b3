#include "platform/packages/LocalClock.h"

#include <vector>

#include "platform/animator.h"
#include "platform/world.h"

namespace sf {

float LocalClock::deltaTime() const { return world().time().deltaTime * scale(); }

float LocalClock::scaleFor(const SceneObject& o) {
  const LocalClock* c = o.getComponentInParent<LocalClock>();
  return c && c->isEnabled() ? c->scale() : 1.0f;
}

void LocalClock::applyToAnimators() {
  // Walks the tree by hand: no allocation each frame.
  struct Walk {
    static void apply(const SceneObject& o, float s) {
      if (!o.activeInHierarchy()) return;
      if (Animator* a = o.getComponent<Animator>()) a->setClockScale(s);
      for (const SceneObject* c : o.children()) apply(*c, s);
    }
  };
  Walk::apply(object(), scale());
}

// Both before and after the frame's updates, so a flag written by any
// component this frame holds the animators from the next update on.
void LocalClock::update() { applyToAnimators(); }
void LocalClock::lateUpdate() { applyToAnimators(); }

void LocalClock::disabled() {
  struct Walk {
    static void apply(const SceneObject& o) {
      if (Animator* a = o.getComponent<Animator>()) a->setClockScale(1.0f);
      for (const SceneObject* c : o.children()) apply(*c);
    }
  };
  Walk::apply(object());
}

void LocalClock::reflect(ClassBuilder<LocalClock>& c) {
  c.field("timeScale", &LocalClock::timeScale)
      .field("paused", &LocalClock::paused)
      .op("pause", &LocalClock::pause)
      .op("resume", &LocalClock::resume);
}

}  // namespace sf
