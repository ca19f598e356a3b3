#include "platform/scheduler.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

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
  for (Entry& e : heap_) {
    if (e.component == &c && e.op->name == op) e.cancelled = true;
  }
}

void Scheduler::cancelAll(const Component& c) {
  for (Entry& e : heap_) {
    if (e.component == &c) e.cancelled = true;
  }
}

bool Scheduler::isPending(const Component& c, std::string_view op) const {
  return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
    return !e.cancelled && e.component == &c && e.op->name == op && e.owner.object();
  });
}

void Scheduler::run(double now) {
  static const Arg kNoArg;
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = std::move(heap_.back());
    heap_.pop_back();
    if (e.cancelled || !e.owner.object()) continue;
    if (e.repeat > 0.0f) {
      Entry next{e.due + e.repeat, seq_++, e.owner, e.component, e.op, e.repeat, false};
      heap_.push_back(std::move(next));
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
    e.op->call(*e.component, kNoArg);
  }
}

}  // namespace sf
