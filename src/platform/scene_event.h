#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listeners.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;

// A list of calls configured in a scene (or added from code), run in list
// order when invoked. A call without an argument of its own passes on the
// object that the event carries, when its operation takes one.
class SceneEvent {
 public:
  struct Call {
    Ref<SceneObject> target;
    const ClassInfo* component = nullptr;
    const OpInfo* operation = nullptr;
    Value arg;  // kind None: no fixed argument
  };
  using Listener = std::function<void(SceneObject*)>;

  SceneEvent() = default;
  // Copies configure a new event: the calls come along, code listeners don't.
  SceneEvent(const SceneEvent& o) : calls_(o.calls_) {}
  SceneEvent& operator=(const SceneEvent& o) {
    calls_ = o.calls_;
    return *this;
  }
  SceneEvent(SceneEvent&&) = default;
  SceneEvent& operator=(SceneEvent&&) = default;

  void addCall(Call call) { calls_.push_back(std::move(call)); }
  // Code listeners run after the configured calls; `owner` ends the
  // subscription when it is destroyed.
  void addListener(const Object& owner, Listener fn) { listeners_.add(owner, std::move(fn)); }
  void removeListeners(const Object& owner) { listeners_.remove(owner); }
  void clearListeners() { listeners_.clear(); }

  void invoke(SceneObject* carried = nullptr) const;

  std::vector<Call>& calls() { return calls_; }
  const std::vector<Call>& calls() const { return calls_; }
  bool empty() const { return calls_.empty() && listeners_.empty(); }
  // Whether a configured call runs `operation` (with the int `arg`, when >= 0).
  bool hasCall(std::string_view operation, int arg = -1) const;

 private:
  std::vector<Call> calls_;
  ListenerList<Listener> listeners_;
};

}  // namespace sf
