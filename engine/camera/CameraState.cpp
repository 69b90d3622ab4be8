/*
 * Damps and blends camera values with plain functions that keep no state between calls.
 */
#include "engine/camera/CameraState.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// ln(100): what remains after one damping time is 1 %.
constexpr float kLogResidual = 4.60517019f;

float CameraDamp(float initial, float damp_time, float delta_time) {
  // A negative step asks for a snap, so all of initial is applied.
  if (damp_time <= 1e-4f || delta_time < 0) return initial;
  if (delta_time == 0) return 0;
  // With damp_time 1 and delta_time 0.5 the exponential is 0.1, so 90 % is applied now and a
  // second such step leaves 1 %.
  return initial * (1.0f - std::exp(-kLogResidual * delta_time / damp_time));
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
          Mathf::Lerp(a.field_of_view, b.field_of_view, t)};
}

}  // namespace engine
