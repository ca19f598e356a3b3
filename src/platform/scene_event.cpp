/*
 * Runs an event's configured calls and then its code listeners, and answers whether a given call
 * is configured. The component is looked up on the target at each invoke, so a call whose target
 * or component is gone is passed over and the rest still run.
 */
#include "platform/scene_event.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace sf {

bool SceneEvent::hasCall(std::string_view operation, int arg) const {
  for (const Call& call : calls_) {
    if (call.operation && call.operation->name == operation && (arg < 0 || call.arg.i == arg)) return true;
  }
  return false;
}

void SceneEvent::invoke(SceneObject* carried) const {
  // Index loops: a call may add calls or listeners to this very event.
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& call = calls_[i];
    SceneObject* target = call.target.get();
    if (!target || !call.component || !call.operation) continue;
    Component* c = target->getComponent(*call.component);
    if (!c) continue;
    // A fixed argument wins over the carried object; without either, the operation gets the empty
    // value.
    if (call.arg.kind == ValueKind::None && call.operation->arg == ValueKind::Object && carried) {
      Value a;
      a.kind = ValueKind::Object;
      a.o = carried;
      call.operation->call(*c, a);
    } else {
      call.operation->call(*c, call.arg);
    }
  }
  listeners_.call(carried);
}

}  // namespace sf
