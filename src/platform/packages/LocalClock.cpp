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

float LocalClock::scaleFor(const SceneObject& o, CachedLookup<LocalClock>& cache) {
  const LocalClock* c = cache.get(o.world(), [&] { return o.getComponentInParent<LocalClock>(); });
  return c && c->isEnabled() ? c->scale() : 1.0f;
}

void LocalClock::applyToAnimators() {
  const std::uint64_t structure = world().structureVersion();
  const float s = scale();
  if (structure == structure_ && s == applied_) return;
  if (structure != structure_) {
    structure_ = structure;
    animators_.clear();
    object().getComponentsInChildren(animators_, true);
  }
  // Inactive ones too: they wake up on the clock they belong to.
  for (Animator* a : animators_) a->setClockScale(s);
  applied_ = s;
}

// Both before and after the frame's updates, so a flag written by any
// component this frame holds the animators from the next update on.
void LocalClock::update() { applyToAnimators(); }
void LocalClock::lateUpdate() { applyToAnimators(); }

void LocalClock::disabled() {
  animators_.clear();
  object().getComponentsInChildren(animators_, true);
  for (Animator* a : animators_) a->setClockScale(1.0f);
  applied_ = -1.0f;
}

void LocalClock::reflect(ClassBuilder<LocalClock>& c) {
  c.field("timeScale", &LocalClock::timeScale)
      .field("paused", &LocalClock::paused)
      .op("pause", &LocalClock::pause)
      .op("resume", &LocalClock::resume);
}

}  // namespace sf
