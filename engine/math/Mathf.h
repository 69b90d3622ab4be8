#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

/// Scalar helpers in the platform's conventions; angles in degrees unless a name says otherwise.
namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

/// Clamps v into [lo, hi].
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Clamps an integer into [lo, hi].
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Clamps v into [0, 1].
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Linear blend from a to b by t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Linear blend from a to b by t, unclamped.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, as 0..1 (clamped); 0 when a equals b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
/// Moves current towards target by at most max_delta.
inline float MoveTowards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}
/// True when a and b differ by less than a relative tolerance of about 1e-6.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
/// Wraps t into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
/// Shortest signed difference from angle a to angle b, in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
/// -1 for negative values, else 1 (zero counts as positive, as on the platform).
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
/// Critically damped spring towards target; velocity is kept by the caller; times in seconds.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float delta_time,
                 float max_speed = INFINITY);
}  // namespace Mathf

}  // namespace engine
