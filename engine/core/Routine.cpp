/*
 * Builds the wait descriptions that co_await uses and, on suspension, moves them into the waiting
 * routine's record, where the scheduler polls them. Clock-based waits fix their frame or deadline
 * when the awaiter is made, not when it is awaited.
 */
#include "engine/core/Routine.h"

#include "engine/core/Clock.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {
// A wait is made inside a routine's body, which knows no scheduler: the current engine's clock.
const Clock& WaitClock() { return Clock::Require("routine wait"); }
}  // namespace

bool RoutineAwaiter::await_ready() {
  // Clock-based waits suspend even when already due, so WaitSeconds(0) still yields.
  if (wait.kind != RoutineWait::Kind::Condition) return false;
  return wait.condition() != negate;
}

void RoutineAwaiter::await_suspend(Routine::Handle h) {
  RoutineRecord* r = h.promise().record;
  // RoutineWait has no negate flag, so the inversion is folded into the stored condition.
  if (negate) {
    auto pred = std::move(wait.condition);
    wait.condition = [pred = std::move(pred)] { return !pred(); };
  }
  r->wait = std::move(wait);
}

RoutineAwaiter WaitFrame() {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::Frame;
  // Made in frame 10, this wait is over from frame 11.
  a.wait.frame = WaitClock().frame_count();
  return a;
}

RoutineAwaiter WaitSeconds(float seconds) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::ScaledTime;
  a.wait.until = WaitClock().frame_time() + seconds;
  return a;
}

RoutineAwaiter WaitRealtime(float seconds) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::RealTime;
  a.wait.until = WaitClock().unscaled_time() + seconds;
  return a;
}

RoutineAwaiter WaitUntil(std::function<bool()> condition) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::Condition;
  a.wait.condition = std::move(condition);
  return a;
}

RoutineAwaiter WaitWhile(std::function<bool()> condition) {
  RoutineAwaiter a = WaitUntil(std::move(condition));
  a.negate = true;
  return a;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
  RoutineRecord* parent = h.promise().record;
  // The parent owns the child's record while the link back is weak, so no ownership cycle forms.
  // There is one link back: a later waiter replaces an earlier one, which then resumes through the
  // scheduler's polling.
  parent->wait = RoutineWait{};
  parent->wait.kind = RoutineWait::Kind::Child;
  parent->wait.child = record_;
  record_->waiting_parent = parent->self;
}

// Also runs when the child had ended before the co_await. A child that was merely stopped has not
// failed, so the parent carries on normally.
void RoutineHandle::await_resume() const {
  if (failed()) throw RoutineFailed(record_->error);
}

}  // namespace engine
