#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
struct DamageRecord;

// A slow-motion asset: sits on the root of a template (scenes share it as
// template:NAME) or on a scene object of its own. Each trigger drops the
// time scale to 0.2 for a while on a timer object made for the purpose.
class TimeControlSO final : public Component {
 public:
  // The easing curve as (time, value) keys; empty: linear 0 to 1.
  std::vector<Vec2> _clip;
  float _TimeDelay = 1.0f;  // real seconds of the slow-down
  Ref<SceneObject> Empty;   // template of the timer object; empty: a bare object

  void Trigger();
  // The delay follows the hit: 0.4 s up to 500 damage, 0.7 s above. The
  // asset's own delay is left as authored.
  void Trigger(const DamageRecord& _damage);
  // Bound to a character's damage event: reads the record the character keeps;
  // without a character it is the plain trigger.
  void Trigger(SceneObject* damaged);
  // Eased from the current scale toward `scale` at full progress.
  void ChangeTimescale(float scale);

  // The curve's value at its end.
  float clipEnd() const;
  static float delayForDamage(int damageValue) { return damageValue <= 500 ? 0.4f : 0.7f; }

  static void reflect(ClassBuilder<TimeControlSO>& c);

 private:
  void start(float delay);
};

}  // namespace sf
