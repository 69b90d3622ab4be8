#pragma once
#include "engine/core/Component.h"

namespace engine {

/// The follow stage of a virtual camera: keeps the camera at an offset from the follow target,
/// damping the target's movement per axis of the target's yaw frame. Damping values are seconds
/// (roughly the time to close the gap to 1 %); 0 is rigid.
class CameraFollow final : public Component {
 public:
  enum class Binding : int32_t {
    LockToTargetWithWorldUp = 0,  ///< the offset turns with the target's yaw only
    WorldSpace = 1,               ///< the offset stays in world axes
  };
  std::string_view TypeName() const override { return "CameraFollow"; }

  /// Offset from the target, metres, in the binding's frame (+Z ahead of the target).
  Vector3 follow_offset{0, 0, -10};
  Binding binding_mode = Binding::LockToTargetWithWorldUp;
  /// Damping across (x), up (y) and along (z) the target's yaw frame, and of the yaw, seconds.
  float x_damping = 1.0f, y_damping = 1.0f, z_damping = 1.0f, yaw_damping = 0.0f;

  /// Sets the four damping values at once (x, y, z, yaw), seconds.
  void SetDamping(float x, float y, float z, float yaw) {
    x_damping = x;
    y_damping = y;
    z_damping = z;
    yaw_damping = yaw;
  }
  /// The camera position for this step; delta_time < 0 snaps (no previous state to damp from).
  Vector3 Evaluate(const Transform& target, float delta_time);
  /// Forgets the previous state, so the next evaluation snaps.
  void ResetState() { valid_ = false; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  bool valid_ = false;
  Vector3 previous_target_;
  float yaw_ = 0;
};

}  // namespace engine
