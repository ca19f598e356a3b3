#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace sf {

// One value of each type, made on first use and owned here. The World keeps
// one store for the run and one for the current scene, where a game would
// otherwise keep class-wide statics.
class StateStore {
 public:
  template <class T>
  T& get() {
    const std::type_index key(typeid(T));
    for (Entry& e : entries_) {
      if (e.key == key) return static_cast<Box<T>&>(*e.box).value;
    }
    entries_.push_back({key, std::make_unique<Box<T>>()});
    return static_cast<Box<T>&>(*entries_.back().box).value;
  }
  void clear() {
    // Moved out first: a value's destructor never sees a half-cleared store.
    std::vector<Entry> gone = std::exchange(entries_, {});
  }

 private:
  struct BoxBase {
    virtual ~BoxBase() = default;
  };
  template <class T>
  struct Box final : BoxBase {
    T value{};
  };
  struct Entry {
    std::type_index key;
    std::unique_ptr<BoxBase> box;
  };
  std::vector<Entry> entries_;
};

}  // namespace sf
