/*
 * Turns gear, motor, steering, brake and coupling requests into settings on wheel colliders, the
 * body and the hinge, skipping whichever of these is absent. SetDrive picks the gear, and is_drive
 * then decides which speed cap, torque, steer angle and axles later motor and steering calls use.
 * It also sets is_adapting with a new joint_limit, which AdaptingJointLimit works off over
 * repeated calls until the coupling angle lies inside. Apart from those requests, Update freezes
 * the body once is_control has been off long enough, and UpdateWheel keeps the visuals on their
 * colliders.
 */
#include "modules/truck_control/TruckControler.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/BitCast.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/core/Clock.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {
// Null when the truck, the named point or its particle system is missing, so callers test the
// result and a truck without the effect still drives.
engine::ParticleSystem* PointParticles(CommonInfo* truck, const char* point_name) {
  if (!truck) return nullptr;
  engine::Transform* t = truck->GetPoint(point_name);
  return t ? t->game_object()->GetComponent<engine::ParticleSystem>() : nullptr;
}

void RequestBrake() { Call(TruckControlNames::set_brake, true); }

void SetWheelTorque(AxleInfo& a, float torque) {
  if (auto* w = a.left_wheel.Get()) w->motor_torque = torque;
  if (auto* w = a.right_wheel.Get()) w->motor_torque = torque;
}
}  // namespace

void TruckControler::SetDrive(bool drive) {
  is_drive = drive;
  // These effects play in reverse and stop in the drive gear.
  for (const char* light : {"back_left_trail_light", "back_right_trail_light", "fornt_right_trail_light", "fornt_left_trail_light"})
    if (engine::ParticleSystem* p = PointParticles(Truck(), light)) drive ? p->Stop() : p->Play();
  const float distance = drive ? front_suspension_distance : back_suspension_distance;
  const float spring = drive ? front_spring : back_spring;
  const float damper = drive ? front_damper : back_damper;
  const float target = drive ? front_target_positon : back_target_positon;
  engine::HingeJoint* hinge = hinge_joint.Get();
  for (AxleInfo& a : axle_infos) {
    for (engine::WheelCollider* w : {a.left_wheel.Get(), a.right_wheel.Get()})
      if (w) w->suspension_distance = distance;
    if (hinge) {
      hinge->spring = {spring, damper, 0};
      // Restores the tuned speed and force, because AdaptingJointLimit may have flipped the
      // speed's sign and the reverse correction scales the force.
      hinge->motor = {target_velocity, force, false};
    }
    for (engine::WheelCollider* w : {a.left_wheel.Get(), a.right_wheel.Get()})
      if (w) w->suspension_spring = {spring, damper, target};
  }
  if (hinge) hinge->connected_anchor = drive ? front_anchor_position : back_anchor_position;
  // The new limit is only noted here, not written to the hinge. With the default tuning a change
  // to reverse asks for 40 degrees; a trailer standing at 60 is outside that, so
  // AdaptingJointLimit has to close the angle first.
  is_adapting = true;
  joint_limit = joint_target_limit = drive ? front_rotate_limit : back_rotate_limit;
  for (AxleInfo& a : axle_infos) SetBrake(a, 0);
  ActiveWheels();
}

void TruckControler::SetMotorAndSteering(float motor, float steering) {
  // Sent once per request, even when no axle steers in this gear. Half input in the default drive
  // gear sends 40 * 0.5 = 20 degrees.
  Send(TruckControlNames::PlayerLineSteering, GearSteeringAngle() * steering);
  for (AxleInfo& a : axle_infos) {
    if (Steers(a)) SetSteering(a, steering);
    if (Drives(a)) SetMotor(a, motor);
  }
}

void TruckControler::SetSteering(float steering) {
  for (AxleInfo& a : axle_infos)
    if (Steers(a)) SetSteering(a, steering);
}

void TruckControler::SetSteering(AxleInfo& axle_info, float steering) {
  // Keeps the raw input, not the angle, because the coupling methods look it up in steering_curve.
  // It changes only when an axle is actually steered.
  m_steering = steering;
  const float angle = GearSteeringAngle() * steering;
  if (auto* w = axle_info.left_wheel.Get()) w->steer_angle = angle;
  if (auto* w = axle_info.right_wheel.Get()) w->steer_angle = angle;
}

void TruckControler::SetMotor(float motor) {
  for (AxleInfo& a : axle_infos)
    if (Drives(a)) SetMotor(a, motor);
}

void TruckControler::SetBrake(bool brake) {
  // Motorised looks at both gears, so the braked axles are the same in drive and reverse. The
  // other axles are written 0 even when braking.
  for (AxleInfo& a : axle_infos) SetBrake(a, brake && Motorised(a) ? brake_torque : 0.0f);
}

void TruckControler::SetBrake(AxleInfo& axle_info, float brake) {
  if (auto* w = axle_info.left_wheel.Get()) w->brake_torque = brake;
  if (auto* w = axle_info.right_wheel.Get()) w->brake_torque = brake;
}

void TruckControler::SetMotor(AxleInfo& axle_info, float motor) {
  engine::Rigidbody* body = rigid_body.Get();
  const float cap = is_drive ? max_front_speed : max_back_speed;
  const float speed = body ? body->velocity().Magnitude() : 0.0f;
  // Speed is a magnitude, so rolling either way counts against the cap. Without a body it reads 0,
  // and the body access below relies on the cap not being negative.
  if (speed > cap) {
    SetWheelTorque(axle_info, 0);
    // Once per driven axle, on purpose: a part with two driven axles loses 2 % per request.
    body->SetVelocity(body->velocity() * 0.99f);
    return;
  }
  SetWheelTorque(axle_info, (is_drive ? max_front_motor_torque : max_back_motor_torque) * motor);
  // With the default drive cap of 6.5 the chimneys emit from 1.95 metres per second, in reverse
  // from 1.35. Above the cap this is not reached and they keep their state.
  SetChimneys((body ? body->velocity().Magnitude() : 0.0f) >= 0.3f * cap);
}

void TruckControler::SetChimneys(bool on) {
  for (const char* chimney : {"left_white_chimney", "right_white_chimney"})
    if (engine::ParticleSystem* p = PointParticles(Truck(), chimney)) p->emission_enabled = on;
}

void TruckControler::ActiveWheels() {
  for (AxleInfo& a : axle_infos) SetWheelTorque(a, 0.001f);
}

void TruckControler::OnBuilded() {
  // The one-step wait a hinged part could start here changes nothing, so none is started.
  ActiveWheels();
  RequestBrake();
}

void TruckControler::UpdateWheel() {
  // Every axle, the third included: the trucks' third axles stand on the ground and roll.
  for (AxleInfo& a : axle_infos) {
    DrawWheel(a.left_wheel.Get(), a.left_wheel_art.Get(), a.left_drawn);
    DrawWheel(a.right_wheel.Get(), a.right_wheel_art.Get(), a.right_drawn);
  }
}

namespace {
// Compares bit patterns, not values: 0.0 and -0.0 count as different, while a NaN matches an
// identical NaN.
bool SameBits(const engine::Vector3& a, const engine::Vector3& b) {
  return engine::BitCast<uint32_t>(a.x) == engine::BitCast<uint32_t>(b.x) && engine::BitCast<uint32_t>(a.y) == engine::BitCast<uint32_t>(b.y) &&
         engine::BitCast<uint32_t>(a.z) == engine::BitCast<uint32_t>(b.z);
}
bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
  return SameBits(engine::Vector3{a.x, a.y, a.z}, engine::Vector3{b.x, b.y, b.z}) &&
         engine::BitCast<uint32_t>(a.w) == engine::BitCast<uint32_t>(b.w);
}
}  // namespace

void TruckControler::DrawWheel(engine::WheelCollider* wheel_collider, engine::Transform* visual_wheel, AxleInfo::Drawn& drawn) {
  if (!wheel_collider || !visual_wheel) return;
  // The wheels are drawn in each fixed step and again in the late step, mostly from the same pose:
  // when nothing the pose is made from has changed, nor the visual since, the visual already
  // stands where it would be put again, to the bit.
  const engine::WheelCollider::PoseKey key = wheel_collider->pose_key();
  engine::Transform* parent = visual_wheel->parent();
  // The remembered pose is local, so it looks unchanged when a moving parent carries the visual
  // away from its collider; the parent and its version reveal that.
  const uint64_t parent_version = parent ? parent->world_version() : 0;
  if (drawn.valid && drawn.key == key && drawn.parent == parent && drawn.parent_version == parent_version &&
      SameBits(drawn.local_position, visual_wheel->local_position()) &&
      SameBits(drawn.local_rotation, visual_wheel->local_rotation()))
    return;
  ApplyLocalPositionToVisuals(wheel_collider, visual_wheel, false);
  // Writing the visual moves neither its collider nor its parent.
  drawn = {true, key, parent, parent_version, visual_wheel->local_position(), visual_wheel->local_rotation()};
}

void TruckControler::ApplyLocalPositionToVisuals(engine::WheelCollider* wheel_collider, engine::Transform* visual_wheel,
                                                 bool is_end_well) {
  (void)is_end_well;
  if (!wheel_collider || !visual_wheel) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  wheel_collider->GetWorldPose(&position, &rotation);
  visual_wheel->SetPositionAndRotation(position, rotation);
}

void TruckControler::AdaptingJointLimit(float joint_angle, bool right) {
  Send(TruckControlNames::PlayerLineAngle, -joint_angle);
  is_right = right;
  engine::HingeJoint* hinge = hinge_joint.Get();
  if (!is_adapting || !hinge) return;
  engine::JointLimits limits = hinge->limits;
  // Inside the limit the work is done: the full range is set at once, even if wider than before,
  // and the motor stops. An angle exactly at the limit still counts as outside.
  if (-joint_limit < joint_angle && joint_angle < joint_limit) {
    limits.min = -joint_limit;
    limits.max = joint_limit;
    hinge->limits = limits;
    hinge->use_motor = false;
    is_adapting = false;
    return;
  }
  if (!is_control) return;
  const float a = std::fabs(joint_angle);
  // Ratchets the range inwards and never widens it here. With a limit of 40 and a hinge at 90,
  // angles of 60, 50 and 39 set 60, then 50, then the final 40.
  if (a < limits.max) {
    limits.min = -a;
    limits.max = a;
    hinge->limits = limits;
  }
  hinge->use_motor = true;
  engine::JointMotor motor = hinge->motor;
  // Taking the absolute value first keeps the direction right on repeated calls, whatever sign the
  // last one left.
  motor.target_velocity = right ? std::fabs(motor.target_velocity) : -std::fabs(motor.target_velocity);
  hinge->motor = motor;
}

void TruckControler::AdaptingReverseCorrectionByMotor(float joint_angle, bool right) {
  engine::HingeJoint* hinge = hinge_joint.Get();
  if (!hinge) return;
  engine::JointMotor motor = hinge->motor;
  if (is_drive) {
    hinge->use_motor = false;
    return;
  }
  // Within one degree of straight the motor stays off.
  if (std::fabs(joint_angle) > 1) {
    const float c = steering_curve.Evaluate(std::fabs(m_steering));
    const float speed = rigid_body ? rigid_body->velocity().Magnitude() : 0.0f;
    motor.target_velocity = right ? target_velocity : -target_velocity;
    hinge->use_motor = true;
    // Force grows with speed up to the reverse cap: at 2.25 of 4.5 metres per second, a curve
    // value of 1 gives half of force, 2500 by default.
    motor.force = c * force * std::min(speed / max_back_speed, 1.0f);
  } else {
    hinge->use_motor = false;
  }
  hinge->motor = motor;
}

float TruckControler::GetCorrectionCoefficient() {
  const float speed = rigid_body ? rigid_body->velocity().Magnitude() : 0.0f;
  // The sign comes from is_right as AdaptingJointLimit last stored it, so that call has to come
  // first for a current side.
  return steering_curve.Evaluate(std::fabs(m_steering)) * (is_right ? speed : -speed) / max_back_speed;
}

void TruckControler::GameRun(float time) {
  is_control = false;
  if (rigid_body) rigid_body->SetKinematic(false);
  // Starts the clock Update counts up: 0 leaves about 1.5 seconds of movement, -1 about 2.5.
  stop_kinematic_time = time;
}

void TruckControler::OnGameFinish() {
  is_control = false;
  if (rigid_body) rigid_body->SetKinematic(true);
  stop_kinematic_time = 0;
}

CommonInfo* TruckControler::Truck() {
  // The current truck is looked up only while the handle is empty, so a truck already set is kept.
  // The result stays null when there is no current truck or it has no CommonInfo.
  if (CommonInfo* cached = m_truck.Get()) return cached;
  if (engine::GameObject* g = Call(TruckSystemNames::get_current_truck)) m_truck = g->GetComponent<CommonInfo>();
  return m_truck.Get();
}

void TruckControler::Update() {
  engine::Rigidbody* body = rigid_body.Get();
  if (!body) return;
  if (is_control) {
    body->SetKinematic(false);
    stop_kinematic_time = 0;
    return;
  }
  stop_kinematic_time += engine::Time::delta_time();
  // A new part starts without control, so it too freezes after the hold time unless control
  // arrives. Only the is_control branch above makes the body dynamic again here.
  if (stop_kinematic_time > kKinematicHoldSeconds) body->SetKinematic(true);
}

void TruckControler::OnEnable() {
  if (MsgSystem::instance)
    RegistReceiver(*MsgSystem::instance, TruckGameLogicNames::game_finish, this, &TruckControler::OnGameFinish);
}

void TruckControler::OnDisable() {
  if (MsgSystem::instance)
    RemoveReceiver(*MsgSystem::instance, TruckGameLogicNames::game_finish, this, &TruckControler::OnGameFinish);
}

engine::ParentFieldsReflected TruckControler::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, m_truck);
  ReflectPartTuning(v);
  ReflectCouplingTuning(v);
  DOCKRUN_FIELD(v, rigid_body);
  DOCKRUN_FIELD(v, hinge_joint);
  DOCKRUN_FIELD(v, is_drive);
  DOCKRUN_FIELD(v, front_anchor_position);
  DOCKRUN_FIELD(v, back_anchor_position);
  DOCKRUN_FIELD(v, is_control);
  DOCKRUN_FIELD(v, stop_kinematic_time);
  DOCKRUN_FIELD(v, m_steering);
  DOCKRUN_FIELD(v, steering_curve);
  DOCKRUN_FIELD(v, is_adapting);
  DOCKRUN_FIELD(v, joint_limit);
  DOCKRUN_FIELD(v, joint_target_limit);
  DOCKRUN_FIELD(v, is_right);
  // Makes GameRun callable by name; an argument that is not a float counts as 0, the plain hold
  // time.
  v.Method("GameRun", [this](const engine::MethodArg& a) {
    GameRun(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
  });
  return parents;
}

void TrailerControler::ActiveWheels() {
  // Guards the first-axle access below. SetDrive also reaches this override, so a gear change
  // leaves the motor torque of later axles as it was.
  if (axle_infos.empty()) return;
  SetWheelTorque(axle_infos[0], 0.001f);
}

void TrailerControler::Start() {
  ActiveWheels();
  RequestBrake();
}
