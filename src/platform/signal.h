#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"

namespace sf {

// A code-only event with typed arguments. Each listener belongs to an owner
// object and is dropped once that owner is destroyed.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  void connect(const Object& owner, Fn fn) {
    Slot s;
    s.owner.assign(&owner);
    s.fn = std::move(fn);
    slots_.push_back(std::move(s));
  }
  void disconnect(const Object& owner) {
    std::erase_if(slots_, [&](const Slot& s) { return s.owner.object() == &owner; });
  }
  void emit(Args... args) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].owner.object()) continue;
      Fn fn = slots_[i].fn;  // a listener may disconnect itself
      fn(args...);
    }
  }
  bool empty() const { return slots_.empty(); }

 private:
  struct Slot {
    RefBase owner;
    Fn fn;
  };
  std::vector<Slot> slots_;
};

}  // namespace sf
