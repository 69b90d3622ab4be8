/*
 * Reads out a wheel's contact, spin, compression and visual pose from the WheelState of the last
 * physics step, and registers the wheel with its physics world while enabled. No forces are
 * computed here apart from the friction curve lookup. state_ can be null, so each reader has a
 * fallback. GetWorldPose and pose_key must depend on the same inputs.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BitCast.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {
constexpr float kPi = Mathf::PI;
}  // namespace

// Grip is flat up to the extremum, falls linearly to the asymptote and is flat again; the sign of
// slip is ignored. With 1.0 at slip 0.4, 0.5 at slip 0.8 and stiffness 1, slip 0.6 gives 0.75.
float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value = extremum_value;
  if (s > extremum_slip) {
    // Past this test asymptote_slip is above extremum_slip, so the divisor below is positive.
    if (s >= asymptote_slip || asymptote_slip <= extremum_slip) value = asymptote_value;
    else value = extremum_value + (asymptote_value - extremum_value) * (s - extremum_slip) / (asymptote_slip - extremum_slip);
  }
  return std::max(0.0f, value * stiffness);
}

WheelCollider::WheelCollider() = default;

Rigidbody* WheelCollider::attached_rigidbody() const { return state_ ? state_->owner : nullptr; }

// The ground is looked up again on each call, so a wheel whose ground collider no longer resolves
// reads as airborne.
bool WheelCollider::is_grounded() const { return state_ && state_->grounded && state_->ground.Get(); }

bool WheelCollider::GetGroundHit(WheelHit* hit) const {
  if (!is_grounded()) return false;
  if (hit) {
    hit->point = state_->point;
    hit->normal = state_->normal;
    hit->forward_dir = state_->forward_dir;
    hit->sideways_dir = state_->sideways_dir;
    hit->force = state_->load;
    hit->forward_slip = state_->forward_slip;
    hit->sideways_slip = state_->sideways_slip;
    hit->collider = state_->ground.Get();
  }
  return true;
}

// Omega is in radians per second: 10 rad/s is about 95.5 rpm.
float WheelCollider::rpm() const { return state_ ? state_->omega * 60.0f / (2 * kPi) : 0.0f; }

float WheelCollider::compression() const {
  if (!state_ || !state_->initialised) return 0;
  // Travel is scaled to world metres first: 0.3 at a Y scale of 2 is 0.6, so an extension of 0.45
  // leaves 0.15.
  return std::max(0.0f, suspension_distance * std::fabs(transform()->lossy_scale().y) - state_->extension);
}

void WheelCollider::GetWorldPose(Vector3* position, Quaternion* rotation) const {
  const Transform* t = transform();
  const Quaternion q = t->rotation();
  const float scale = std::fabs(t->lossy_scale().y);
  // A negative distance counts as no travel, which also keeps the clamp's bounds in order.
  const float travel = std::max(0.0f, suspension_distance) * scale;
  // Before the first step the wheel hangs fully extended. The clamp matters when the distance or
  // scale has changed since the step.
  const float extension = state_ && state_->initialised ? std::clamp(state_->extension, 0.0f, travel) : travel;
  const Vector3 top = t->position() + q * Vector3::Scale(center, t->lossy_scale());
  if (position) *position = top - (q * Vector3::Up()) * extension;
  if (rotation) {
    // Roll applies first, about the wheel's own X axis, then steer, then the object's rotation;
    // swapping the first two would roll a steered wheel about the unsteered axle.
    const float roll = state_ ? state_->roll : 0.0f;
    // The valid flag is needed because bits of 0 are also a real angle, 0 degrees.
    if (const uint32_t bits = engine::BitCast<uint32_t>(steer_angle); !steer_turn_valid_ || bits != steer_turn_bits_) {
      steer_turn_ = Quaternion::AngleAxis(steer_angle, Vector3::Up());
      steer_turn_bits_ = bits;
      steer_turn_valid_ = true;
    }
    *rotation = q * steer_turn_ * Quaternion::AngleAxis(roll, Vector3::Right());
  }
}

WheelCollider::PoseKey WheelCollider::pose_key() const {
  PoseKey key;
  key.world_version = transform()->world_version();
  const bool has_state = state_ != nullptr, initialised = has_state && state_->initialised;
  const float values[7] = {steer_angle, suspension_distance, center.x, center.y, center.z,
                           initialised ? state_->extension : 0.0f, has_state ? state_->roll : 0.0f};
  for (int i = 0; i < 7; ++i) key.bits[i] = engine::BitCast<uint32_t>(values[i]);
  // These flags tell a real extension of 0 from the 0 stored for an uninitialised wheel, which
  // GetWorldPose draws fully extended.
  key.bits[7] = (has_state ? 1u : 0u) | (initialised ? 2u : 0u);
  return key;
}

ParentFieldsReflected WheelCollider::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, radius);
  DOCKRUN_FIELD(v, mass);
  DOCKRUN_FIELD(v, center);
  DOCKRUN_FIELD(v, suspension_distance);
  DOCKRUN_FIELD(v, suspension_spring);
  DOCKRUN_FIELD(v, forward_friction);
  DOCKRUN_FIELD(v, sideways_friction);
  DOCKRUN_FIELD(v, motor_torque);
  DOCKRUN_FIELD(v, brake_torque);
  DOCKRUN_FIELD(v, steer_angle);
  DOCKRUN_FIELD(v, wheel_damping_rate);
  return parents;
}

void WheelCollider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->impl_->wheels.Add(this);
}

void WheelCollider::OnDisable() {
  // Uses the stored world, so the wheel leaves the one it joined without a new lookup.
  if (world_) world_->impl_->wheels.Remove(this);
}

// Covers a wheel destroyed while still registered.
WheelCollider::~WheelCollider() {
  if (world_) world_->impl_->wheels.Remove(this);
}

}  // namespace engine
