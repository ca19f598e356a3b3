#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace sf {

class Component;
struct Time;

// Resumes the routines of all components once per frame.
class RoutineRunner {
 public:
  ~RoutineRunner();
  RoutineId start(Component& owner, Routine routine, const Time& time);
  void stop(RoutineId id);
  void stopAll(const Component& owner);
  // Stops the routines whose owner is gone, in one pass.
  void stopOrphans();
  bool isRunning(RoutineId id) const;
  // Resumes every routine whose wait is over; stops those whose owner is
  // gone or whose object is inactive.
  void run(const Time& time);
  std::size_t count() const { return entries_.size(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  void clear();

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    RefBase owner;
    Component* component;
    double until;        // for timed waits
    std::int64_t frame;  // frame the wait began
    bool unscaled;
    bool done;
  };
  // Resumes once and records the new wait; returns false when finished.
  static bool resume(Entry& e, const Time& time);

  std::vector<Entry> entries_;
  RoutineId next_ = 1;
  bool running_ = false;
};

}  // namespace sf
