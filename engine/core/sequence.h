#pragma once
// Timed sequences: member coroutines of a component that run in steps across
// frames. Starting one runs its first step inside the starting call; a wait
// resumes at a later frame of the world's loop.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/coroutine.h"

namespace engine {

class World;
class Component;

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;        // clock value at which a time wait ends
    uint64_t fromFrame = 0;  // the frame in which the wait began; resumes only after it
    std::function<bool()> condition;
    World* world = nullptr;

    Sequence get_return_object() { return Sequence(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { reset(); }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// The awaitables. Each records in the promise what ends the wait.
struct SequenceWait {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

inline SequenceWait wait(double seconds) { return {WaitKind::GameTime, seconds, {}}; }
inline SequenceWait waitRealtime(double seconds) { return {WaitKind::RealTime, seconds, {}}; }
inline SequenceWait nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Checked once per frame, from the next frame on.
inline SequenceWait waitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace engine
