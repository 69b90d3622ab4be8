#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/time/Clock.h"
#include "engine/time/Random.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

/// How an engine starts.
struct EngineOptions {
  uint64_t seed = 0;
  /// Seconds per frame in stepped (headless) runs.
  double frame_time = 1.0 / 60.0;
  /// The data root (application data folder).
  std::string data_dir;
  /// The persistent data folder; empty means the user's data folder.
  std::string save_dir;
  /// Log file; empty means persistent folder + "/dockrun.log"; "-" means none.
  std::string log_file;
};

/// Points in a frame where engine services (physics, tweens, rendering) plug in.
enum class FramePhase {
  Simulation,     ///< once per fixed step, after the components' FixedUpdate (physics step, contacts)
  AfterRoutines,  ///< after Update and routines (tweens)
  Render,         ///< after LateUpdate (drawing)
  EndOfFrame,     ///< after deferred destruction
};

/// The running engine: world, clocks, routines, input, random numbers and device information,
/// and the frame loop. One is current at a time.
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  /// The current engine, or null.
  static Engine* Current();

  World& world() { return *world_; }
  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return *routines_; }
  const DeviceInfo& device() const { return device_; }
  /// Sets the frame rate the game aims for, frames per second.
  void SetTargetFrameRate(int fps) { device_.target_frame_rate = fps; }
  const AppPaths& paths() const { return paths_; }
  const EngineOptions& options() const { return options_; }

  using Hook = std::function<void()>;
  /// Adds a service step at a phase; hooks of one phase run in the order added. Returns an id.
  int AddHook(FramePhase phase, Hook hook);
  void RemoveHook(int id);

  /// One frame that took raw_seconds of real time: input events, fixed steps (FixedUpdate, then the
  /// Simulation hooks), Update, routines, AfterRoutines hooks, LateUpdate, Render hooks, deferred
  /// destruction, EndOfFrame hooks. Errors are caught where each callback starts and logged.
  void RunFrame(double raw_seconds);
  /// One frame of the stepped clock.
  void StepFrame() { RunFrame(options_.frame_time); }
  /// n frames of the stepped clock.
  void StepFrames(int n);
  /// Stepped frames until at least seconds of unscaled time have passed.
  void StepSeconds(double seconds);

  /// A digest of the game state (objects, poses, activity, clocks, random state), for determinism checks.
  uint64_t StateDigest() const;

 private:
  void RunHooks(FramePhase phase);
  EngineOptions options_;
  AppPaths paths_;
  DeviceInfo device_;
  Clock clock_;
  Input input_;
  Random random_;
  std::unique_ptr<World> world_;
  std::unique_ptr<RoutineScheduler> routines_;
  struct HookEntry {
    int id;
    FramePhase phase;
    std::shared_ptr<const Hook> hook;  // shared: a running hook survives its own removal
  };
  std::vector<HookEntry> hooks_;
  int next_hook_id_ = 1;
};

}  // namespace engine
