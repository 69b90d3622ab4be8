/*
 * Drives coroutines by polling: Start runs a new one to its first suspension, then each Tick asks
 * WaitOver about the unfinished ones and resumes those that are ready. A routine ends through
 * Finish or Kill, which mark its record done, destroy the coroutine frame and lower the owner's
 * routine count; the done flag keeps that to once. Ended records stay in the list until Compact,
 * so loops can index it while routines start and stop.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Clock.h"

namespace engine {
namespace {
// Waits are given as floats: 0.1f is a hair above 0.1, which must not cost a whole extra frame.
constexpr double kTimeTolerance = 1e-6;

std::string Place(const Component* owner) {
  return std::string(owner->TypeName()) + " on '" + owner->game_object()->Path() + "'";
}
}  // namespace

RoutineScheduler::RoutineScheduler(World& world, const Clock& clock) : world_(world), clock_(clock) {
  world_.AddStopListener(this);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : routines_) {
    if (r->done) continue;
    // Set before the frame is destroyed, so a Stop on this routine from a destructor in the frame
    // returns early.
    r->done = true;
    r->coroutine.destroy();
    r->owner->routine_count_--;
  }
  world_.RemoveStopListener(this);
}

RoutineScheduler* RoutineScheduler::Current() { return ServiceTable::FindCurrent<RoutineScheduler>(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  // On refusal the Routine parameter still owns the coroutine and destroys it. The empty handle
  // counts as done, so awaiting it does not suspend.
  if (!owner || !owner->game_object()->active_in_hierarchy()) {
    Log::Error("routine of " + (owner ? Place(owner) : std::string("nothing")) +
               " not started: the object is inactive");
    return {};
  }
  auto record = std::make_shared<RoutineRecord>();
  record->coroutine = routine.Release();
  // Must be set before the first Resume, because await_suspend stores the wait through this
  // pointer.
  record->coroutine.promise().record = record.get();
  record->owner = owner;
  record->sequence = next_sequence_++;
  record->self = record;
  owner->routine_count_++;
  // Listed before it runs, so a StopAll during the first stretch finds it.
  routines_.push_back(record);
  Resume(record);
  return RoutineHandle(record);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& record) {
  if (record->done || record->running) return;
  // Cleared before resuming, since the body's next co_await fills it in; clearing afterwards would
  // lose that wait.
  record->wait = RoutineWait{};
  record->running = true;
  record->coroutine.resume();
  record->running = false;
  // The promise lives inside the coroutine frame, so it must not be used once Finish has run.
  auto& promise = record->coroutine.promise();
  if (promise.error) {
    record->failed = true;
    try {
      // Rethrown to sort errors by type; RoutineFailed derives from std::exception and has to be
      // caught first.
      std::rethrow_exception(promise.error);
    } catch (const RoutineFailed& e) {
      record->error = e.what();  // logged once, where it was raised; the waiting parents end silently
    } catch (const std::exception& e) {
      record->error = e.what();
      Log::Error("routine of " + Place(record->owner) + " raised: " + e.what());
    } catch (...) {
      record->error = "an unknown error";
      Log::Error("routine of " + Place(record->owner) + " raised an unknown error");
    }
    Finish(record);
  } else if (record->coroutine.done()) {
    Finish(record);
  } else if (record->stop_requested) {
    // The routine is suspended again and running is false, so a stop asked for during its run can
    // now free the frame.
    Kill(record);
  }
}

// Wakes a parent only if it still waits for this child, as it may have been stopped meanwhile.
// Wakes chain: if A awaits B and B awaits C, the end of C can finish B and then A within one call.
void RoutineScheduler::Finish(const std::shared_ptr<RoutineRecord>& record) {
  if (record->done) return;
  record->done = true;
  record->coroutine.destroy();
  record->owner->routine_count_--;
  // The parent resumes in the frame its child ends.
  if (auto parent = record->waiting_parent.lock())
    if (!parent->done && parent->wait.kind == RoutineWait::Kind::Child && parent->wait.child == record)
      Resume(parent);
}

void RoutineScheduler::Kill(const std::shared_ptr<RoutineRecord>& record) {
  if (record->done) return;
  if (record->running) {
    record->stop_requested = true;  // cannot free a running frame: it stops at its next wait
    return;
  }
  record->done = true;
  record->coroutine.destroy();
  record->owner->routine_count_--;
  // A parent waiting for it resumes at its next check, not inside whatever stopped this one.
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (handle.record()) Kill(handle.record());
}

void RoutineScheduler::StopAll(Component* owner) {
  // The size is read again on each round and the record is held by a copy, because destroying a
  // frame runs destructors that may change the list.
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto r = routines_[i];
    if (r->owner == owner && !r->done) Kill(r);
  }
}

void RoutineScheduler::OnComponentStopped(Component* comp) { StopAll(comp); }

bool RoutineScheduler::WaitOver(RoutineRecord& r) const {
  const Clock& clock = clock_;
  switch (r.wait.kind) {
    case RoutineWait::Kind::Frame: return clock.frame_count() > r.wait.frame;
    // Waiting 0.1f from 1.0 gives a deadline near 1.1000000015; a clock at 1.1 passes only thanks
    // to the tolerance.
    case RoutineWait::Kind::ScaledTime: return clock.frame_time() + kTimeTolerance >= r.wait.until;
    case RoutineWait::Kind::RealTime: return clock.unscaled_time() + kTimeTolerance >= r.wait.until;
    case RoutineWait::Kind::Condition: return r.wait.condition();
    case RoutineWait::Kind::Child: return !r.wait.child || r.wait.child->done;
    case RoutineWait::Kind::None: return true;
  }
  return true;
}

void RoutineScheduler::Tick() {
  ++ticking_;
  const size_t n = routines_.size();  // routines started during the pass ran up to their first wait already
  for (size_t i = 0; i < n; ++i) {
    // A copy, not a reference: a resumed routine may start others and make the vector reallocate.
    std::shared_ptr<RoutineRecord> r = routines_[i];
    if (r->done || r->running) continue;
    bool over = false;
    try {
      over = WaitOver(*r);
    } catch (const std::exception& e) {
      Log::Error("routine of " + Place(r->owner) + " raised in its wait condition: " + e.what());
      // Recorded before Kill, so that a waiting parent, once polled, sees the failure and gets
      // RoutineFailed with this message.
      r->failed = true;
      r->error = e.what();
      Kill(r);
      continue;
    }
    if (over) Resume(r);
  }
  --ticking_;
  // Only the outermost pass compacts: shrinking the list in a nested Tick would leave the outer
  // loop's n beyond its end.
  if (ticking_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done; }),
                  routines_.end());
}

// Counts rather than taking the list's size, which includes ended records not yet compacted.
size_t RoutineScheduler::active_count() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->done; }));
}

}  // namespace engine
