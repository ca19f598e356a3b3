#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace sf {

// Functions held for owner objects: each is dropped once its owner is
// destroyed, and the list may change while it runs (a listener may remove
// itself or add others). Signal and SceneEvent keep their listeners here.
template <class Fn>
class ListenerList {
 public:
  void add(const Object& owner, Fn fn) {
    // Entries of destroyed owners go here, so the list does not keep growing.
    if (running_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.owner.object() == nullptr; });
    Entry e;
    e.owner.assign(&owner);
    e.fn = std::make_shared<const Fn>(std::move(fn));
    entries_.push_back(std::move(e));
  }
  void remove(const Object& owner) {
    if (running_ > 0) {
      // Erasing would shift the list under the running loop and skip a listener.
      for (Entry& e : entries_) {
        if (e.owner.object() == &owner) e.owner.reset();
      }
      return;
    }
    std::erase_if(entries_, [&](const Entry& e) {
      const Object* o = e.owner.object();
      return o == &owner || o == nullptr;
    });
  }
  void clear() { entries_.clear(); }
  template <class... A>
  void call(const A&... args) const {
    ++running_;
    // By index: listeners added meanwhile run too.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].owner.object()) continue;
      // Held, not copied: a listener may remove itself, and a copy of the
      // function could allocate on every call.
      const std::shared_ptr<const Fn> fn = entries_[i].fn;
      (*fn)(args...);
    }
    --running_;
  }
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    RefBase owner;
    std::shared_ptr<const Fn> fn;
  };
  std::vector<Entry> entries_;
  mutable int running_ = 0;
};

}  // namespace sf
