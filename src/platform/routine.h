/*
 * Defines the coroutine type of routines and the things one can wait for. Awaiting Wait,
 * WaitUnscaled or NextFrame writes the kind and the seconds into the promise and suspends; the
 * code that resumes the routine reads them there to decide when to go on. A Routine owns its
 * coroutine frame and destroys it, unless release() has handed the handle to a new owner.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coroutine.h"

namespace sf {

using RoutineId = std::uint64_t;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, Scaled, Unscaled };
  Kind kind = Kind::NextFrame;
  double seconds = 0.0;
};

// A resumable routine: a coroutine that a component starts and the frame
// loop resumes. Waits: co_await Wait{s} (scaled time), WaitUnscaled{s},
// NextFrame{}.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine{co::coroutine_handle<promise_type>::from_promise(*this)}; }
    // Starts suspended: no code of the body runs before the first resume.
    co::suspend_always initial_suspend() noexcept { return {}; }
    // Stays suspended at the end too, so the handle can still be asked whether it is done; the
    // frame lives until its owner destroys it.
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // The caller must destroy the frame from here on; this Routine is left empty.
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
template <RoutineWait::Kind K>
struct WaitAwaiter {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {K, seconds}; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct Wait : detail::WaitAwaiter<RoutineWait::Kind::Scaled> {
  explicit Wait(double s) { seconds = s; }
};
struct WaitUnscaled : detail::WaitAwaiter<RoutineWait::Kind::Unscaled> {
  explicit WaitUnscaled(double s) { seconds = s; }
};
struct NextFrame : detail::WaitAwaiter<RoutineWait::Kind::NextFrame> {};

}  // namespace sf
