#pragma once
#include "engine/math/Quaternion.h"

namespace engine {

/// What a virtual camera asks of the real one: a pose (metres) and a vertical field of view (degrees).
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float field_of_view = 60.0f;
  /// Blend by t (0..1): positions and field of view linearly, rotations along the shorter arc.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

/// The damping the rig uses everywhere: the part of `initial` to apply this step so that what is left
/// falls to 1 % after damp_time seconds, whatever the frame rate. No damping applies all of it.
float CameraDamp(float initial, float damp_time, float delta_time);

}  // namespace engine
