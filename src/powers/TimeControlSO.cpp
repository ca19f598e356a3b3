/*
 * Turns a trigger into a slow-down of the world's time scale. The Trigger overloads choose a delay
 * and meet in start, which makes a timer object with a TimeControlTween on it. The tween calls
 * back ChangeTimescale to slow time and, after the delay, to restore it unless another slow-down
 * is still going.
 */
#include "powers/TimeControlSO.h"

#include <algorithm>

#include "platform/packages/Character.h"
#include "platform/packages/DamageRecord.h"
#include "platform/world.h"
#include "powers/TimeControlTween.h"

namespace sf {

void TimeControlSO::reflect(ClassBuilder<TimeControlSO>& c) {
  c.field("_clip", &TimeControlSO::_clip)
      .field("_TimeDelay", &TimeControlSO::_TimeDelay)
      .field("Empty", &TimeControlSO::Empty)
      .op("Trigger", static_cast<void (TimeControlSO::*)(SceneObject*)>(&TimeControlSO::Trigger))
      .op("ChangeTimescale", &TimeControlSO::ChangeTimescale);
}

void TimeControlSO::Trigger() { start(_TimeDelay); }

void TimeControlSO::Trigger(const DamageRecord& _damage) { start(delayForDamage(_damage.damageValue)); }

void TimeControlSO::Trigger(SceneObject* damaged) {
  const Character* ch = damaged ? damaged->getComponent<Character>() : nullptr;
  if (ch) {
    Trigger(ch->lastDamage);
  } else {
    Trigger();
  }
}

void TimeControlSO::start(float delay) {
  World& w = world();
  SceneObject& timer = Empty ? w.instantiate(*Empty, Vec3{0.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f})
                             : w.createObject("TimeControlTimer");
  timer.setActive(true);
  auto& tween = timer.addComponent<TimeControlTween>();
  // Goes in before the start: a tween without _control writes the raw scale and skips the curve.
  tween._control = this;
  tween.startWith(delay);
}

float TimeControlSO::clipEnd() const {
  if (_clip.empty()) return 1.0f;
  // The latest key, also when the asset lists them out of order.
  return std::max_element(_clip.begin(), _clip.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; })->y;
}

// Covers the share of the way that clipEnd gives: from 1.0 toward 0.2, a curve ending at 1 lands
// on 0.2, one ending at 0.5 on 0.6.
void TimeControlSO::ChangeTimescale(float scale) {
  float& now = world().time().timeScale;
  // A curve overshooting below 0 would run time backwards.
  now = std::max(0.0f, now + (scale - now) * clipEnd());
}

}  // namespace sf
