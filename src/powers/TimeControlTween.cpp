#include "powers/TimeControlTween.h"

#include <algorithm>

#include "platform/world.h"
#include "powers/TimeControlSO.h"

namespace sf {

void TimeControlTween::reflect(ClassBuilder<TimeControlTween>& c) {
  c.field("_control", &TimeControlTween::_control)
      .op("StartAction", &TimeControlTween::StartAction)
      .op("QuickTimeSlow", &TimeControlTween::QuickTimeSlow);
}

void TimeControlTween::StartAction() { startWith(_control ? _control->_TimeDelay : 0.0f); }

void TimeControlTween::startWith(float delay) { startRoutine(QuickTimeSlow(delay)); }

Routine TimeControlTween::QuickTimeSlow(float TimeDelay) {
  slowing_ = true;
  changeTimescale(0.2f);
  // At 0.2 this is TimeDelay seconds of real time.
  co_await Wait{TimeDelay * 0.2};
  slowing_ = false;
  // Overlapping slow-downs: only the last one to end restores the pace.
  if (!anotherSlowing()) changeTimescale(1.0f);
  co_await NextFrame{};
  world().destroy(object());
}

void TimeControlTween::changeTimescale(float scale) {
  // A panel stopped time (pause, level end, a hint): a slow-down neither
  // starts it again nor ends it; the panel's own resume sets the pace.
  if (world().time().timeScale <= 0.0f) return;
  if (_control) {
    _control->ChangeTimescale(scale);
  } else {
    world().time().timeScale = scale;
  }
}

bool TimeControlTween::anotherSlowing() {
  others_.clear();
  world().findObjectsOfType(others_);
  return std::any_of(others_.begin(), others_.end(),
                     [this](const TimeControlTween* t) { return t != this && t->slowing(); });
}

}  // namespace sf
