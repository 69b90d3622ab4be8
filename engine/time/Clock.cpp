/*
 * Advances scaled and unscaled time once per frame and works out how many fixed steps the frame
 * owes. The caller runs BeginFixedStep and EndFixedStep once per step returned by BeginFrame. The
 * Time functions read the most recently constructed clock.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {
namespace {
Clock* g_clock = nullptr;
}

Clock::Clock() { g_clock = this; }
Clock::~Clock() {
  // Destroying an older clock must not unset a newer one that has taken its place.
  if (g_clock == this) g_clock = nullptr;
}
Clock* Clock::Current() { return g_clock; }

int Clock::BeginFrame(double raw_seconds) {
  unscaled_delta_time_ = std::clamp(raw_seconds, 0.0, kMaxFrameTime);
  delta_time_ = unscaled_delta_time_ * std::max(0.0, time_scale);
  unscaled_time_ += unscaled_delta_time_;
  time_ += delta_time_;
  ++frame_count_;
  accumulator_ += delta_time_;
  // A hair of tolerance keeps 60 Hz frames from drifting off the 0.02 s grid by rounding.
  int steps = 0;
  while (accumulator_ + 1e-9 >= kFixedDeltaTime * (steps + 1)) ++steps;
  // The accumulator is not reduced here; each BeginFixedStep takes its share. At 60 Hz, two frames
  // hold 0.0333 s, giving one step and leaving 0.0133 s.
  return steps;
}

void Clock::BeginFixedStep() {
  in_fixed_step_ = true;
  fixed_time_ += kFixedDeltaTime;
  accumulator_ -= kFixedDeltaTime;
}

void Clock::EndFixedStep() { in_fixed_step_ = false; }

float Time::delta_time() { return g_clock ? static_cast<float>(g_clock->delta_time()) : 0.0f; }
float Time::unscaled_delta_time() { return g_clock ? static_cast<float>(g_clock->unscaled_delta_time()) : 0.0f; }
float Time::time() { return g_clock ? static_cast<float>(g_clock->time()) : 0.0f; }
float Time::unscaled_time() { return g_clock ? static_cast<float>(g_clock->unscaled_time()) : 0.0f; }
float Time::realtime_since_startup() {
  return g_clock ? static_cast<float>(g_clock->realtime_since_startup()) : 0.0f;
}
int Time::frame_count() { return g_clock ? static_cast<int>(g_clock->frame_count()) : 0; }
float Time::time_scale() { return g_clock ? static_cast<float>(g_clock->time_scale) : 1.0f; }
void Time::SetTimeScale(float scale) {
  if (g_clock) g_clock->time_scale = std::max(0.0f, scale);
}

}  // namespace engine
