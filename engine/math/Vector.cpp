/*
 * Holds the out-of-line vector maths, from angles and projections to length limits, plus the
 * scalar smoothing step SmoothDamp. Signed angles take their size from the unsigned versions, and
 * ProjectOnPlane subtracts what Project returns. Nothing is stored between calls, so a caller of
 * SmoothDamp must pass the same velocity variable back each step.
 */
#include "engine/math/Vector.h"

#include <algorithm>

#include "engine/math/Mathf.h"

namespace engine {

float Vector2::Angle(Vector2 a, Vector2 b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio slightly past 1, where acos would return NaN.
  return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 a, Vector2 b) {
  const float sign = (a.x * b.y - a.y * b.x) >= 0.0f ? 1.0f : -1.0f;
  return Angle(a, b) * sign;
}

Vector3 Vector3::MoveTowards(const Vector3& a, const Vector3& b, float max_distance) {
  const Vector3 d = b - a;
  const float len = d.Magnitude();
  // The zero test prevents a division by zero when the points coincide and max_distance is
  // negative.
  if (len <= max_distance || len == 0.0f) return b;
  return a + d / len * max_distance;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& n) {
  const float sq = n.SqrMagnitude();
  if (sq < Mathf::Epsilon) return Zero();
  // Dividing by the squared length lets n have any length: (3,4,0) onto (2,0,0) gives n * 6/4 =
  // (3,0,0).
  return n * (Dot(v, n) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }

float Vector3::Angle(const Vector3& a, const Vector3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
  // The axis decides just the sign; the angle is not measured in the plane around it.
  const float sign = Dot(axis, Cross(a, b)) >= 0.0f ? 1.0f : -1.0f;
  return Angle(a, b) * sign;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float max_length) {
  const float sq = v.SqrMagnitude();
  if (sq <= max_length * max_length) return v;
  return v / std::sqrt(sq) * max_length;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smooth_time, float delta_time,
                        float max_speed) {
  // Second-order critically damped approximation, stable for any step.
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * delta_time;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original_to = target;
  const float max_change = max_speed * smooth_time;
  // Limits speed by pulling the target closer: from 0 towards 100 with max_speed 10 and
  // smooth_time 0.5, the working target becomes 5.
  change = Clamp(change, -max_change, max_change);
  target = current - change;
  const float temp = (velocity + omega * change) * delta_time;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // On passing the real target, snaps to it and zeroes velocity, so the value does not oscillate.
  if ((original_to - current > 0.0f) == (output > original_to)) {
    output = original_to;
    velocity = delta_time > 0.0f ? (output - original_to) / delta_time : 0.0f;
  }
  return output;
}

}  // namespace engine
