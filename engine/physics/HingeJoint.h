#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/physics/JointTypes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct HingeState;

/// A hinge between the Rigidbody on its own object and `connected_body` (or the world when empty):
/// the two may only turn about `axis` through the anchor. The angle is the rotation of this body
/// relative to the connected one about the axis, in degrees, 0 where the joint was made, positive
/// clockwise looking along the axis (the engine's rotation sense: about +Y, +Z turns towards +X).
/// Fields may be written at any time; the physics world applies them before each step.
class HingeJoint final : public Component {
 public:
  HingeJoint();
  ~HingeJoint() override;

  /// The other body; empty hinges this body to the world.
  Handle<Rigidbody> connected_body;
  /// Joint point in this object's local space, metres.
  Vector3 anchor;
  /// Hinge axis in this object's local space (need not be unit; zero is refused with an error).
  Vector3 axis{1, 0, 0};
  /// When true, `connected_anchor` is computed once, when the joint is made, so that nothing jumps.
  bool auto_configure_connected_anchor = true;
  /// Joint point in the connected body's local space (world space without one), metres; a write
  /// moves the joint point from the next step.
  Vector3 connected_anchor;
  /// Whether the two bodies still collide with each other.
  bool enable_collision = false;
  /// Whether `spring` acts.
  bool use_spring = false;
  /// Spring towards target_position (degrees): spring in N·m/rad, damper in N·m·s/rad.
  JointSpring spring;
  /// Whether `motor` acts.
  bool use_motor = false;
  /// Motor: target velocity in degrees per second, maximum torque in N·m.
  JointMotor motor;
  /// Whether `limits` act.
  bool use_limits = false;
  /// Angle limits in degrees.
  JointLimits limits;

  /// The current angle, degrees, in (-180, 180].
  float angle() const;
  /// The current rate of the angle, degrees per second.
  float velocity() const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class HingeConstraints;
  std::unique_ptr<HingeState> state_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
