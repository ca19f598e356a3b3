#pragma once

#include <functional>

#include "platform/listeners.h"

namespace sf {

// A code-only event with typed arguments. Each listener belongs to an owner
// object and is dropped once that owner is destroyed.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  void connect(const Object& owner, Fn fn) { listeners_.add(owner, std::move(fn)); }
  void disconnect(const Object& owner) { listeners_.remove(owner); }
  void emit(Args... args) const { listeners_.call(args...); }
  bool empty() const { return listeners_.empty(); }

 private:
  ListenerList<Fn> listeners_;
};

}  // namespace sf
