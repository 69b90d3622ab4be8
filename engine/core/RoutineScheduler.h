#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/Clock.h"
#include "engine/core/Routine.h"

namespace engine {

/// Runs every routine once per frame after the per-frame step, in start order.
/// Routines stop when their component's object goes inactive or the component is destroyed;
/// one that raises ends there and the error is logged with its place.
class RoutineScheduler final : public ComponentStopListener {
 public:
  /// Runs the routines of world's components on clock's times.
  RoutineScheduler(World& world, const Clock& clock);
  ~RoutineScheduler() override;

  /// The current engine's scheduler, or null.
  static RoutineScheduler* Current();

  /// Starts a routine on owner and runs it to its first wait.
  RoutineHandle Start(Component* owner, Routine routine);
  /// Stops one routine (at its next wait if it is running now).
  void Stop(const RoutineHandle& handle);
  /// Stops every routine of owner.
  void StopAll(Component* owner);
  /// Resumes every routine whose wait is over.
  void Tick();
  /// Number of routines not yet ended.
  size_t active_count() const;

  void OnComponentStopped(Component* comp) override;
  /// Resumes a record now, then settles what its end wakes.
  void Resume(const std::shared_ptr<RoutineRecord>& record);

 private:
  bool WaitOver(RoutineRecord& r) const;
  void Finish(const std::shared_ptr<RoutineRecord>& record);
  void Kill(const std::shared_ptr<RoutineRecord>& record);
  void Compact();

  World& world_;
  const Clock& clock_;
  std::vector<std::shared_ptr<RoutineRecord>> routines_;
  uint64_t next_sequence_ = 1;
  int ticking_ = 0;
};

}  // namespace engine
