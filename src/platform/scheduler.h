#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace sf {

class Component;
struct OpInfo;

// Operations invoked by name after seconds of scaled time, optionally
// repeating. An entry runs even if its object was deactivated meanwhile and
// is dropped once its component is destroyed.
class Scheduler {
 public:
  void reserve(std::size_t n) {
    heap_.reserve(n);
    deferred_.reserve(n / 4);
  }
  void add(Component& c, const OpInfo& op, double due, float repeatRate);
  void cancel(const Component& c, std::string_view op);
  void cancelAll(const Component& c);
  // Drops the entries whose component is gone, in one pass.
  void dropOrphans();
  bool isPending(const Component& c, std::string_view op) const;
  // Runs everything due at or before `now` (scaled time).
  void run(double now);
  std::size_t pending() const { return heap_.size() + deferred_.size(); }
  void clear() {
    heap_.clear();
    deferred_.clear();
  }

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    RefBase owner;
    Component* component;
    const OpInfo* op;
    float repeat;
    bool cancelled;
  };
  static bool later(const Entry& a, const Entry& b);

  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;  // added while running, due next pass
  std::uint64_t seq_ = 0;
};

}  // namespace sf
