#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;
struct RoutineRecord;

/// Raised inside a routine that waits for a child routine that raised, with the child's message: the
/// parent ends with it unless it catches it. The child's error was logged with its place already, so
/// the scheduler does not log this one again.
class RoutineFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A routine: a C++20 coroutine started on a component with Component::StartRoutine.
/// Inside it, co_await WaitFrame(), WaitSeconds(s), WaitRealtime(s), WaitUntil(pred),
/// WaitWhile(pred) or another routine's handle.
class Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, ScaledTime, RealTime, Condition, Child } kind = Kind::None;
  long long frame = 0;        // Frame: resume once the frame count passes this
  double until = 0;           // ScaledTime / RealTime: resume once the clock reaches this, in seconds
  std::function<bool()> condition;  // Condition: resume once true
  std::shared_ptr<RoutineRecord> child;  // Child: resume when it ends
};

/// Scheduler-side state of one routine.
struct RoutineRecord {
  Routine::Handle coroutine;
  Component* owner = nullptr;
  uint64_t sequence = 0;  // start order
  RoutineWait wait;
  bool done = false;
  bool failed = false;  // ended by an error (its own, its wait condition's or a child's)
  std::string error;    // that error's message
  bool running = false;
  bool stop_requested = false;
  std::weak_ptr<RoutineRecord> waiting_parent;
  std::weak_ptr<RoutineRecord> self;
};

/// Refers to a started routine; awaitable (resumes when that routine ends).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineRecord> r) : record_(std::move(r)) {}
  /// True when the routine has finished, raised, or was stopped (or never started).
  bool done() const { return !record_ || record_->done; }
  /// True when the routine ended by an error; a routine waiting for it ends too.
  bool failed() const { return record_ && record_->failed; }
  const std::shared_ptr<RoutineRecord>& record() const { return record_; }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(Routine::Handle h) const;
  /// Raises RoutineFailed when the awaited routine ended by an error.
  void await_resume() const;

 private:
  std::shared_ptr<RoutineRecord> record_;
};

/// Awaitable that sets the waiting routine's condition.
struct RoutineAwaiter {
  RoutineWait wait;
  bool negate = false;  // WaitWhile: resume once the condition is false
  bool await_ready();
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Resume in the next frame's routine pass.
RoutineAwaiter WaitFrame();
/// Resume once seconds of scaled game time have passed (never while the time scale is 0).
RoutineAwaiter WaitSeconds(float seconds);
/// Resume once seconds of unscaled time have passed.
RoutineAwaiter WaitRealtime(float seconds);
/// Resume once the condition holds (checked now, then once per frame).
RoutineAwaiter WaitUntil(std::function<bool()> condition);
/// Resume once the condition stops holding.
RoutineAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace engine
