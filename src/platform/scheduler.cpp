/*
 * Keeps timed calls in a binary heap, earliest due first. Adding pushes an entry, cancelling only
 * flags it, and a run pops what is due, queues the next turn of a repeating entry and makes the
 * call. Entries that fall due in the very run that added them wait in a second list until it ends.
 */
#include "platform/scheduler.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// Standard heaps keep the greatest element in front, so the reversed comparison brings the
// earliest due there; ties go to the lower sequence number.
bool Scheduler::later(const Entry& a, const Entry& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void Scheduler::add(Component& c, const OpInfo& op, double due, float repeatRate) {
  Entry e{due, seq_++, {}, &c, &op, repeatRate, false};
  e.owner.assign(&c);
  heap_.push_back(std::move(e));
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::cancel(const Component& c, std::string_view op) {
  for (auto* list : {&heap_, &deferred_}) {
    for (Entry& e : *list) {
      if (e.component == &c && e.op->name == op) e.cancelled = true;
    }
  }
}

void Scheduler::cancelAll(const Component& c) {
  for (auto* list : {&heap_, &deferred_}) {
    for (Entry& e : *list) {
      if (e.component == &c) e.cancelled = true;
    }
  }
}

void Scheduler::dropOrphans() {
  auto orphan = [](const Entry& e) { return !e.owner.object(); };
  std::erase_if(heap_, orphan);
  std::erase_if(deferred_, orphan);
  // Erasing breaks the heap order, so it is rebuilt.
  std::make_heap(heap_.begin(), heap_.end(), later);
}

bool Scheduler::isPending(const Component& c, std::string_view op) const {
  auto live = [&](const Entry& e) {
    return !e.cancelled && e.component == &c && e.op->name == op && e.owner.object();
  };
  return std::any_of(heap_.begin(), heap_.end(), live) ||
         std::any_of(deferred_.begin(), deferred_.end(), live);
}

void Scheduler::run(double now) {
  static const Value kNoArg;
  // Entries added by the operations run here wait for the next pass: an
  // operation that invokes itself with no delay must not hang the frame.
  const std::uint64_t firstNew = seq_;
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = std::move(heap_.back());
    heap_.pop_back();
    if (e.cancelled || !e.owner.object()) continue;
    if (e.seq >= firstNew) {
      deferred_.push_back(std::move(e));
      continue;
    }
    // Queued before the call, so the operation can cancel its own repetition. Due 1.0 with repeat
    // 0.5 at now 2.2 runs three times (1.0, 1.5, 2.0) and leaves 2.5 queued.
    if (e.repeat > 0.0f) {
      // Keeps its place in the order, and catches up when frames are long.
      Entry next{e.due + e.repeat, e.seq, e.owner, e.component, e.op, e.repeat, false};
      heap_.push_back(std::move(next));
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
    e.op->call(*e.component, kNoArg);
  }
  for (Entry& e : deferred_) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
  }
  deferred_.clear();
}

}  // namespace sf
