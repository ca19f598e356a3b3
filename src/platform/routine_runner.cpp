/*
 * Keeps the started routines as entries and resumes those whose wait is over. start() runs a
 * routine to its first wait at once, run() makes the frame's pass, and both go through resume(),
 * which turns the promise's wait into a frame number and a due time. While `running_` is set a
 * routine's code may be on the stack, so stopping only marks entries done; their frames are
 * destroyed and erased later, which keeps indices steady during a pass.
 */
#include "platform/routine_runner.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace sf {

RoutineRunner::~RoutineRunner() { clear(); }

void RoutineRunner::clear() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
  entries_.clear();
}

bool RoutineRunner::resume(Entry& e, const Time& time) {
  Routine::Handle h = e.handle;
  h.resume();
  if (h.done()) return false;
  const RoutineWait w = h.promise().wait;
  e.frame = time.frameCount;
  e.unscaled = w.kind == RoutineWait::Kind::Unscaled;
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame:
      // A negative `until` means no due time: run() then checks only the frame number.
      e.until = -1.0;
      break;
    case RoutineWait::Kind::Scaled:
      e.until = time.time + w.seconds;
      break;
    case RoutineWait::Kind::Unscaled:
      e.until = time.unscaledTime + w.seconds;
      break;
  }
  return true;
}

RoutineId RoutineRunner::start(Component& owner, Routine routine, const Time& time) {
  Routine::Handle h = routine.release();
  // An empty Routine starts nothing and gives 0; real ids start at 1.
  if (!h) return 0;
  Entry e{next_++, h, {}, &owner, 0.0, 0, false, false};
  e.owner.assign(&owner);
  // Runs to its first wait at once. The entry is stored first so that a
  // routine may stop itself or start others before it waits.
  entries_.push_back(e);
  const std::size_t index = entries_.size() - 1;
  const bool wasRunning = running_;
  running_ = true;
  // Resumes a copy, since the routine may start others and so reallocate `entries_`; the index
  // stays valid because the stop calls erase nothing while `running_` is set. `done` isn't copied
  // back, so a stop the routine gave itself survives.
  Entry copy = e;
  const bool alive = resume(copy, time);
  running_ = wasRunning;
  Entry& stored = entries_[index];
  stored.until = copy.until;
  stored.frame = copy.frame;
  stored.unscaled = copy.unscaled;
  if (!alive) stored.done = true;
  if (!running_) {
    // Outside the frame's pass nothing else holds the frame: free it now.
    if (stored.done) {
      stored.handle.destroy();
      entries_.erase(entries_.begin() + static_cast<long>(index));
    }
  }
  return e.id;
}

void RoutineRunner::stop(RoutineId id) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id != id) continue;
    entries_[i].done = true;
    if (!running_) {
      entries_[i].handle.destroy();
      entries_.erase(entries_.begin() + static_cast<long>(i));
    }
    return;
  }
}

void RoutineRunner::stopAll(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.component == &owner) e.done = true;
  }
  if (!running_) {
    std::erase_if(entries_, [](Entry& e) {
      if (!e.done) return false;
      e.handle.destroy();
      return true;
    });
  }
}

void RoutineRunner::stopOrphans() {
  for (Entry& e : entries_) {
    if (!e.owner.object()) e.done = true;
  }
  if (!running_) {
    std::erase_if(entries_, [](Entry& e) {
      if (!e.done) return false;
      e.handle.destroy();
      return true;
    });
  }
}

bool RoutineRunner::isRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id && !e.done; });
}

void RoutineRunner::run(const Time& time) {
  running_ = true;
  // Routines started during this pass wait for the next one.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].done) continue;
    Component* c = static_cast<Component*>(entries_[i].owner.object());
    if (!c || !c->object().activeInHierarchy()) {
      entries_[i].done = true;
      continue;
    }
    const Entry& e = entries_[i];
    // A routine that began its wait in frame 10 resumes in frame 11 at the earliest, even after
    // Wait{0}.
    if (time.frameCount <= e.frame) continue;
    if (e.until >= 0.0 && (e.unscaled ? time.unscaledTime : time.time) < e.until) continue;
    Entry copy = e;
    const bool alive = resume(copy, time);
    // Looked up again by index: `e` may dangle after the resume.
    Entry& stored = entries_[i];
    stored.until = copy.until;
    stored.frame = copy.frame;
    stored.unscaled = copy.unscaled;
    if (!alive) stored.done = true;
  }
  running_ = false;
  std::erase_if(entries_, [](Entry& e) {
    if (!e.done) return false;
    e.handle.destroy();
    return true;
  });
}

}  // namespace sf
