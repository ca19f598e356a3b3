#pragma once

#include <functional>
#include <memory>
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
    // Slots of destroyed owners go here, so the list does not keep growing.
    if (emitting_ == 0) std::erase_if(slots_, [](const Slot& s) { return s.owner.object() == nullptr; });
    Slot s;
    s.owner.assign(&owner);
    s.fn = std::make_shared<const Fn>(std::move(fn));
    slots_.push_back(std::move(s));
  }
  void disconnect(const Object& owner) {
    if (emitting_ > 0) {
      // Erasing would shift the list under the running emit and skip a listener.
      for (Slot& s : slots_) {
        if (s.owner.object() == &owner) s.owner.reset();
      }
      return;
    }
    std::erase_if(slots_, [&](const Slot& s) {
      const Object* o = s.owner.object();
      return o == &owner || o == nullptr;
    });
  }
  void emit(Args... args) const {
    ++emitting_;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].owner.object()) continue;
      // Held, not copied: a listener may disconnect itself, and a copy of
      // the function could allocate on every emit.
      const std::shared_ptr<const Fn> fn = slots_[i].fn;
      (*fn)(args...);
    }
    --emitting_;
  }
  bool empty() const { return slots_.empty(); }

 private:
  struct Slot {
    RefBase owner;
    std::shared_ptr<const Fn> fn;
  };
  std::vector<Slot> slots_;
  mutable int emitting_ = 0;
};

}  // namespace sf
