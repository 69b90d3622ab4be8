#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsWorld;
struct BodyState;

/// How AddForce and AddTorque read their argument.
enum class ForceMode {
  Force,           ///< newtons (newton metres), over the next step
  Impulse,         ///< newton seconds, at once
  Acceleration,    ///< metres per second squared, over the next step, whatever the mass
  VelocityChange,  ///< metres per second, at once, whatever the mass
};

/// A simulated body on a scene object. Every Collider on its object and its descendants (up to the
/// next Rigidbody) is part of it. Physics writes the object's pose after each step; writing the
/// transform of the object or of an ancestor teleports the body and keeps its velocity.
/// The public fields may be written at any time; the physics world applies them before each step.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  Rigidbody();

  /// Kilograms, above 0.
  float mass = 1.0f;
  /// Linear drag, 1/seconds: each step divides the velocity by (1 + drag * step).
  float drag = 0.0f;
  /// Angular drag, 1/seconds, applied the same way to the angular velocity.
  float angular_drag = 0.05f;
  /// Whether gravity (9.81 m/s² down) pulls the body.
  bool use_gravity = true;
  /// A kinematic body follows its transform, pushes dynamic bodies and is not pushed.
  bool is_kinematic = false;
  /// Centre of mass in the object's local space, metres.
  Vector3 center_of_mass;

  /// Velocity of the centre of mass, metres per second.
  Vector3 velocity() const;
  /// Sets the velocity, metres per second, and wakes the body (ignored while kinematic).
  void SetVelocity(const Vector3& v);
  /// Angular velocity, radians per second, in world axes.
  Vector3 angular_velocity() const;
  /// Sets the angular velocity, radians per second, and wakes the body (ignored while kinematic).
  void SetAngularVelocity(const Vector3& w);
  /// Makes the body kinematic or dynamic now; writing the same value again does nothing.
  void SetKinematic(bool kinematic);
  /// Sets the mass in kilograms now.
  void SetMass(float kilograms);
  /// World position of the centre of mass, metres.
  Vector3 world_center_of_mass() const;
  /// Pushes at the centre of mass (see ForceMode for units) and wakes the body.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// Pushes at a world point, metres, which also turns the body.
  void AddForceAtPosition(const Vector3& force, const Vector3& world_point, ForceMode mode = ForceMode::Force);
  /// Turns about world axes (newton metres for Force) and wakes the body.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// Velocity of the body at a world point, metres per second.
  Vector3 GetPointVelocity(const Vector3& world_point) const;
  /// Whether the simulation has put the body to sleep.
  bool IsSleeping() const;
  /// Wakes the body.
  void WakeUp();
  /// Puts the body to sleep until something touches or drives it.
  void Sleep();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BodySync;
  friend class HingeConstraints;
  friend class WheelStage;
  std::unique_ptr<BodyState> state_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
