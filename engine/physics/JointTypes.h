#pragma once
#include "engine/core/Reflect.h"

namespace engine {

/// A spring towards a target: wheel suspensions (metres) and hinge springs (radians).
struct JointSpring {
  /// Stiffness: N/m for a wheel's suspension, N·m/rad for a hinge.
  float spring = 0;
  /// Damping: N·s/m for a wheel's suspension, N·m·s/rad for a hinge.
  float damper = 0;
  /// Rest point: 0..1 of a wheel's travel (0 fully extended, 1 fully compressed), degrees for a hinge.
  float target_position = 0;
  constexpr bool operator==(const JointSpring&) const = default;
  /// Lists the fields for data.
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, spring);
    DOCKRUN_FIELD(v, damper);
    DOCKRUN_FIELD(v, target_position);
  }
};

/// A hinge's motor: drives the angle's rate towards a target with a bounded torque.
struct JointMotor {
  /// Degrees per second, signed like the hinge angle.
  float target_velocity = 0;
  /// Largest torque the motor applies, N·m.
  float force = 0;
  /// When true the motor only speeds the hinge up towards the target, it never brakes it.
  bool free_spin = false;
  constexpr bool operator==(const JointMotor&) const = default;
  /// Lists the fields for data.
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, target_velocity);
    DOCKRUN_FIELD(v, force);
    DOCKRUN_FIELD(v, free_spin);
  }
};

/// A hinge's angle limits.
struct JointLimits {
  /// Lowest angle, degrees.
  float min = 0;
  /// Highest angle, degrees.
  float max = 0;
  /// Restitution 0..1 when the hinge hits a limit.
  float bounciness = 0;
  /// Below this approach speed (degrees per second) a limit does not bounce.
  float bounce_min_velocity = 0.2f;
  /// Degrees from a limit at which it starts to act; kept for data, Bullet's limit acts at the limit.
  float contact_distance = 0;
  constexpr bool operator==(const JointLimits&) const = default;
  /// Lists the fields for data.
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, min);
    DOCKRUN_FIELD(v, max);
    DOCKRUN_FIELD(v, bounciness);
    DOCKRUN_FIELD(v, bounce_min_velocity);
    DOCKRUN_FIELD(v, contact_distance);
  }
};

/// A tyre's grip against slip: rises to the extremum, falls to the asymptote and stays there.
/// Values are friction coefficients (force over load); slips are ratios (see WheelCollider).
struct WheelFrictionCurve {
  /// Slip at the peak of grip.
  float extremum_slip = 0.4f;
  /// Grip at the peak, force over load.
  float extremum_value = 1.0f;
  /// Slip from which grip stays at the asymptote.
  float asymptote_slip = 0.8f;
  /// Grip of a sliding tyre, force over load.
  float asymptote_value = 0.5f;
  /// Multiplies both values (0 is ice).
  float stiffness = 1.0f;
  /// Grip available at a slip (either sign), force over load, stiffness included: the peak up to the
  /// extremum slip (a gripping tyre uses only what stops its slip), then down to the asymptote.
  float Evaluate(float slip) const;
  constexpr bool operator==(const WheelFrictionCurve&) const = default;
  /// Lists the fields for data.
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, extremum_slip);
    DOCKRUN_FIELD(v, extremum_value);
    DOCKRUN_FIELD(v, asymptote_slip);
    DOCKRUN_FIELD(v, asymptote_value);
    DOCKRUN_FIELD(v, stiffness);
  }
};

}  // namespace engine
