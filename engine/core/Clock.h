#pragma once
#include <cstdint>

#include "engine/core/FixedStep.h"

namespace engine {

/// The game's clocks. Headless runs feed a fixed frame time; windowed runs feed measured time.
/// A frame's time is clamped to max_frame_time so a long blocking load does not cause a storm of
/// catch-up physics steps. Times in seconds.
class Clock {
 public:
  /// The current engine's clock, or null.
  static Clock* Current();
  /// The current clock; raises when none runs, naming what needed it.
  static const Clock& Require(const char* what);

  static constexpr double kMaxFrameTime = 1.0 / 3.0;

  /// Starts a frame that took raw_seconds of real time; returns how many fixed steps the scaled time owes.
  int BeginFrame(double raw_seconds);
  /// Marks the start and end of one fixed step (delta_time reads the fixed step inside).
  void BeginFixedStep();
  void EndFixedStep();

  double time_scale = 1.0;
  /// Seconds of real time per frame used by stepped (headless) runs.
  double stepped_frame_time = 1.0 / 60.0;

  double delta_time() const { return in_fixed_step_ ? kFixedDeltaTime : delta_time_; }
  double unscaled_delta_time() const { return unscaled_delta_time_; }
  /// Scaled seconds since the start (fixed-step time inside a fixed step).
  double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
  double unscaled_time() const { return unscaled_time_; }
  /// Scaled seconds since start at the current frame, also inside a fixed step.
  double frame_time() const { return time_; }
  /// Real seconds since the start as this clock measures it (stepped in headless runs).
  double realtime_since_startup() const { return unscaled_time_; }
  double fixed_time() const { return fixed_time_; }
  int64_t frame_count() const { return frame_count_; }
  bool in_fixed_step() const { return in_fixed_step_; }

 private:
  double delta_time_ = 0, unscaled_delta_time_ = 0;
  double time_ = 0, unscaled_time_ = 0, fixed_time_ = 0;
  double accumulator_ = 0;
  int64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
};

/// Read-only view of the current clock, in the platform's terms (seconds, as float).
struct Time {
  /// Scaled seconds of the last frame (the fixed step inside a physics step).
  static float delta_time();
  static float unscaled_delta_time();
  /// The physics step in seconds (kFixedDeltaTime).
  static float fixed_delta_time() { return static_cast<float>(kFixedDeltaTime); }
  /// Scaled seconds since start.
  static float time();
  static float unscaled_time();
  static float realtime_since_startup();
  /// Frames begun since start.
  static int frame_count();
  static float time_scale();
  /// Sets the time scale; 0 stops physics steps, scaled time, scaled waits and tweens.
  static void SetTimeScale(float scale);
};

}  // namespace engine
