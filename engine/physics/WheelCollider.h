#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/JointTypes.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
struct WheelState;

/// Where a wheel touches the ground, as of the last physics step.
struct WheelHit {
  /// Contact point on the ground, metres.
  Vector3 point;
  /// Unit ground normal at the point.
  Vector3 normal;
  /// Unit rolling direction along the ground (steer included).
  Vector3 forward_dir;
  /// Unit direction along the ground to the wheel's right.
  Vector3 sideways_dir;
  /// Suspension force pressing the tyre on the ground, newtons.
  float force = 0;
  /// Rolling slip: (ground speed - rim speed) / max(|ground speed|, 1 m/s); braking is positive.
  float forward_slip = 0;
  /// Sideways slip: sideways speed / max(|rolling speed|, 1 m/s); sliding right is positive.
  float sideways_slip = 0;
  /// The collider under the wheel.
  Collider* collider = nullptr;
};

/// A wheel of the nearest Rigidbody on its object or an ancestor: a ray-cast suspension along the
/// object's -Y and a tyre model. It is not a collision shape; other bodies do not bump into it.
/// The suspension's top (fully compressed) is at `center`; it extends `suspension_distance` below.
/// Fields may be written at any time; the physics world reads them before each step.
class WheelCollider final : public Component {
 public:
  WheelCollider();
  ~WheelCollider() override;

  /// Tyre radius, metres.
  float radius = 0.5f;
  /// Wheel mass, kilograms; with the radius it gives the spin inertia (a disc: m r² / 2).
  float mass = 20.0f;
  /// Top of the suspension travel in the object's local space, metres.
  Vector3 center;
  /// Suspension travel, metres.
  float suspension_distance = 0.3f;
  /// Suspension spring (N/m), damper (N·s/m) and rest point (0..1 of the travel, 1 fully compressed).
  JointSpring suspension_spring{35000.0f, 4500.0f, 0.5f};
  /// Grip along the rolling direction.
  WheelFrictionCurve forward_friction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  /// Grip across the rolling direction.
  WheelFrictionCurve sideways_friction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  /// Drive torque on the axle, N·m; positive drives forward (+Z of the object).
  float motor_torque = 0;
  /// Brake torque, N·m, 0 and up; it acts together with the motor torque.
  float brake_torque = 0;
  /// Steer angle, degrees about the object's up axis, positive steers right.
  float steer_angle = 0;
  /// Viscous drag on the wheel's spin, N·m per radian per second.
  float wheel_damping_rate = 0.25f;

  /// The body this wheel belongs to, or null (not in a physics world, or no body above it).
  Rigidbody* attached_rigidbody() const;
  /// Whether the wheel touched the ground in the last step.
  bool is_grounded() const;
  /// The last step's ground contact; false (hit untouched) when airborne.
  bool GetGroundHit(WheelHit* hit) const;
  /// Spin, revolutions per minute; positive rolls forward.
  float rpm() const;
  /// The tyre's visual pose: world position (suspension compression included) and rotation (steer and
  /// roll included; the roll is about the object's X axis, positive when rolling forward).
  void GetWorldPose(Vector3* position, Quaternion* rotation) const;
  /// What GetWorldPose reads (the object's world pose by its version, the settings and the last
  /// step's state, by their bits): equal keys give the same pose to the bit.
  struct PoseKey {
    uint64_t world_version = 0;
    uint32_t bits[8] = {};
    bool operator==(const PoseKey&) const = default;
  };
  PoseKey pose_key() const;
  /// Suspension compression of the last step, metres (0 fully extended).
  float compression() const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class WheelStage;
  std::unique_ptr<WheelState> state_;
  PhysicsWorld* world_ = nullptr;
  // The steer's turn as GetWorldPose last made it, for the angle of those bits (the angle changes
  // far less often than the pose is read).
  mutable uint32_t steer_turn_bits_ = 0;
  mutable bool steer_turn_valid_ = false;
  mutable Quaternion steer_turn_;
};

}  // namespace engine
