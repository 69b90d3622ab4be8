#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "modules/truck_control/TruckInfo.h"
#include "runtime/CommonInfo.h"
#include "runtime/Variant.h"

/// The drive controller of a tractor: turns gear, motor, steering, brake and control requests into
/// wheel-collider, body and coupling-hinge settings. "front_" fields are the drive gear's and
/// "back_" fields the reverse gear's. Torques N·m per wheel, angles degrees, speeds metres per second.
class TruckControler : public engine::Component, public TruckPartTuning, public TruckCouplingTuning {
 public:
  std::vector<AxleInfo> axle_infos;
  engine::Handle<CommonInfo> m_truck;
  engine::Handle<engine::Rigidbody> rigid_body;
  engine::Handle<engine::HingeJoint> hinge_joint;
  bool is_drive = true;
  engine::Vector3 front_anchor_position;
  engine::Vector3 back_anchor_position;
  bool is_control = false;
  float stop_kinematic_time = 0;
  float m_steering = 0;
  engine::Curve steering_curve;
  bool is_adapting = false;
  float joint_limit = 90;
  float joint_target_limit = 0;
  bool is_right = false;

  /// Switches gear (true drive, false reverse): reverse lights, suspension, hinge spring, motor and
  /// anchor, the coupling limit to adapt to, brakes released, token wheel torque.
  void SetDrive(bool drive);
  /// One driving request: motor input (-1..1, negative drives backwards) and steering input
  /// (-1..1, positive steers right) for every axle that drives or steers in this gear.
  void SetMotorAndSteering(float motor, float steering);
  /// Steering input -1..1 for the axles that steer in this gear.
  virtual void SetSteering(float steering);
  /// One axle's steer angle: the gear's steer angle (degrees) times steering (-1..1).
  virtual void SetSteering(AxleInfo& axle_info, float steering);
  /// Motor input -1..1 for the axles that drive in this gear.
  virtual void SetMotor(float motor);
  /// Brakes on (brake_torque N·m per wheel of motorised axles) or off.
  virtual void SetBrake(bool brake);
  /// One axle's brake torque, N·m per wheel.
  virtual void SetBrake(AxleInfo& axle_info, float brake);
  /// One axle's motor torque (gear torque × motor, N·m) under the gear's speed cap (metres per second).
  virtual void SetMotor(AxleInfo& axle_info, float motor);
  /// Token motor torque (0.001 N·m) on every wheel, so the wheels are live from the start.
  virtual void ActiveWheels();
  /// Called once by the builder after the axles are set up: token torque, then brakes on.
  void OnBuilded();
  /// Wheel visuals follow the colliders' poses, every axle; each physics step and after each frame.
  void UpdateWheel();
  /// Copies the collider's wheel world pose (metres, rotation) to the visual; is_end_well is unused.
  // ApplyLocalPositionToVisuals, unless the visual already stands where that would put it.
  void DrawWheel(engine::WheelCollider* wheel_collider, engine::Transform* visual_wheel, AxleInfo::Drawn& drawn);
  void ApplyLocalPositionToVisuals(engine::WheelCollider* wheel_collider, engine::Transform* visual_wheel,
                                   bool is_end_well);
  /// Narrows the coupling limit (degrees) behind the trailer towards the gear's limit and pushes it in
  /// with the hinge motor; joint_angle is the tractor-to-trailer yaw in degrees, is_right true when
  /// the trailer points to the right of the tractor.
  void AdaptingJointLimit(float joint_angle, bool is_right);
  /// Straightens a reversing trailer with the hinge motor (degrees, side as above).
  void AdaptingReverseCorrectionByMotor(float joint_angle, bool is_right);
  /// Steering-curve-weighted signed speed ratio (speed over the reverse cap), unclamped.
  float GetCorrectionCoefficient();
  /// Frees the body for a push: dynamic now, kinematic again once the hold clock (seconds, starting
  /// at time; negative lengthens it) passes 1.5 s.
  void GameRun(float time);
  /// The named points of the truck this part belongs to (the current truck when none was set).
  CommonInfo* Truck();

  /// Seconds without control after which the part is frozen.
  static constexpr float kKinematicHoldSeconds = 1.5f;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool Steers(const AxleInfo& a) const { return is_drive ? a.is_front_steering : a.is_back_steering; }
  bool Drives(const AxleInfo& a) const { return is_drive ? a.is_front_motor : a.is_back_motor; }
  static bool Motorised(const AxleInfo& a) { return a.is_front_motor || a.is_back_motor; }
  float GearSteeringAngle() const { return is_drive ? max_front_steering_angle : max_back_steering_angle; }
  void SetChimneys(bool on);
  void OnGameFinish();
};

/// The drive controller of a trailer: only its first axle gets the token torque, and it brakes the
/// truck before its first frame.
class TrailerControler : public TruckControler {
 public:
  /// Token motor torque (0.001 N·m) on the first axle's wheels only.
  void ActiveWheels() override;

 protected:
  void Start() override;
};
