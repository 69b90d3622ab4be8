/*
 * Turns each frame's real duration into scaled and unscaled time and into a count of fixed steps
 * to run. BeginFrame adds scaled time to a running balance; each BeginFixedStep pays one step out
 * of it and EndFixedStep closes the bracket. The Time functions look up the current clock on every
 * call and fall back to neutral values without one.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/ServiceTable.h"

namespace engine {
Clock* Clock::Current() { return ServiceTable::FindCurrent<Clock>(); }

const Clock& Clock::Require(const char* what) {
  const Clock* c = Current();
  if (!c) throw std::logic_error(std::string(what) + " without a clock");
  return *c;
}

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
  // Steps are only counted here; BeginFixedStep takes them off accumulator_, so a step the caller
  // skips is owed again next frame. At scale 1, frames of 1/60 s give 0.0167 (no step), then
  // 0.0333 (one step, 0.0133 carried over).
  return steps;
}

void Clock::BeginFixedStep() {
  // From here until EndFixedStep, time() reads fixed_time_, which is 0.02 in the very first step.
  in_fixed_step_ = true;
  fixed_time_ += kFixedDeltaTime;
  accumulator_ -= kFixedDeltaTime;
}

void Clock::EndFixedStep() { in_fixed_step_ = false; }

float Time::delta_time() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->delta_time()) : 0.0f;
}
float Time::unscaled_delta_time() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->unscaled_delta_time()) : 0.0f;
}
float Time::time() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->time()) : 0.0f;
}
float Time::unscaled_time() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->unscaled_time()) : 0.0f;
}
float Time::realtime_since_startup() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->realtime_since_startup()) : 0.0f;
}
int Time::frame_count() {
  const Clock* c = Clock::Current();
  return c ? static_cast<int>(c->frame_count()) : 0;
}
float Time::time_scale() {
  const Clock* c = Clock::Current();
  return c ? static_cast<float>(c->time_scale) : 1.0f;
}
void Time::SetTimeScale(float scale) {
  if (Clock* c = Clock::Current()) c->time_scale = std::max(0.0f, scale);
}

}  // namespace engine
