#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace sf {

class TimeControlSO;

// Runs one slow-down on its timer object, then removes the object.
class TimeControlTween final : public Component {
 public:
  Ref<TimeControlSO> _control;

  void StartAction();
  // As StartAction, with a delay of the trigger's own.
  void startWith(float delay);
  Routine QuickTimeSlow(float TimeDelay);
  // Between the drop to 0.2 and the end of its wait.
  bool slowing() const { return slowing_; }

  static void reflect(ClassBuilder<TimeControlTween>& c);

 private:
  void changeTimescale(float scale);
  bool anotherSlowing();

  bool slowing_ = false;
  std::vector<TimeControlTween*> others_;
};

}  // namespace sf
