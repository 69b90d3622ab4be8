/*
 * Places the camera at an offset from a damped copy of the target's position and yaw. The first
 * evaluation, or one with negative dt, copies the target outright; later ones close part of the
 * gap.
 */
#include "engine/camera/CameraFollow.h"

#include "engine/camera/CameraState.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

Vector3 CameraFollow::Evaluate(const Transform& target, float dt) {
  const Vector3 target_pos = target.position();
  const float target_yaw = binding_mode == Binding::WorldSpace ? 0.0f : target.rotation().EulerYaw();
  if (!valid_ || dt < 0) {
    previous_target_ = target_pos;
    yaw_ = target_yaw;
    valid_ = true;
    return previous_target_ + Quaternion::Euler(0, yaw_, 0) * follow_offset;
  }
  // DeltaAngle takes the short way round, so a turn from 350 to 10 degrees moves by 20, not -340.
  yaw_ += CameraDamp(Mathf::DeltaAngle(yaw_, target_yaw), yaw_damping, dt);
  const Quaternion frame = Quaternion::Euler(0, yaw_, 0);
  // The target's movement is damped in its own yaw frame, so "z" is always along the target.
  Vector3 local = Quaternion::Inverse(frame) * (target_pos - previous_target_);
  local = {CameraDamp(local.x, x_damping, dt), CameraDamp(local.y, y_damping, dt), CameraDamp(local.z, z_damping, dt)};
  // This is the damped position, not the target's last one, so any gap left over carries into the
  // next step.
  previous_target_ += frame * local;
  return previous_target_ + frame * follow_offset;
}

ParentFieldsReflected CameraFollow::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, follow_offset);
  DOCKRUN_FIELD(v, binding_mode);
  DOCKRUN_FIELD(v, x_damping);
  DOCKRUN_FIELD(v, y_damping);
  DOCKRUN_FIELD(v, z_damping);
  DOCKRUN_FIELD(v, yaw_damping);
  return parents;
}

}  // namespace engine
