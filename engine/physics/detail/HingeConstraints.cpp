/*
 * Keeps a Bullet six-axis spring constraint in line with each registered hinge. Add only registers
 * the joint; Sync then checks its bodies and axis, drops a constraint whose inputs changed, makes
 * a new one through Build and passes limits, spring and motor on through Apply. HingeState holds
 * the values last given to Bullet, so an unchanged joint costs only comparisons. A constraint
 * refers directly to its Bullet bodies, so it has to be dropped before either of them goes away.
 */
#include "engine/physics/detail/HingeConstraints.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

constexpr float kDegToRad = Mathf::Deg2Rad;

}  // namespace

// This body's joint frame in its centre-of-mass frame: at the anchor, X along the axis.
btTransform HingeConstraints::FrameB(const HingeJoint* h, const Rigidbody* own) {
  const Vector3 axis = h->axis.Normalized();
  const Quaternion basis = Quaternion::FromToRotation(Vector3::Right(), axis);
  // Bullet places bodies by their centre of mass, hence the subtraction: anchor (0, 1, 0) at scale
  // 2 with com (0, 0.5, 0) gives (0, 1.5, 0).
  return MakeTransform(Vector3::Scale(h->anchor, own->transform()->lossy_scale()) - own->state_->com, basis);
}

// The joint point in the connected body's centre-of-mass frame (or the world).
btVector3 HingeConstraints::ConnectedOrigin(const HingeJoint* h, const Rigidbody* other) {
  // Without a connected body the anchor is already a world point and needs neither scale nor
  // centre of mass.
  if (!other) return ToBt(h->connected_anchor);
  return ToBt(Vector3::Scale(h->connected_anchor, other->transform()->lossy_scale()) - other->state_->com);
}

void HingeConstraints::Add(HingeJoint* h) {
  h->world_ = world_.self;
  // The other methods dereference state_ unchecked, so a hinge must have one for as long as it is
  // in hinges_.
  h->state_ = std::make_unique<HingeState>();
  hinges_.push_back(h);
}

void HingeConstraints::Remove(HingeJoint* h) {
  // Has to come first, because Drop reads the state that is reset below.
  Drop(h);
  hinges_.erase(std::remove(hinges_.begin(), hinges_.end(), h), hinges_.end());
  h->state_.reset();
  h->world_ = nullptr;
}

// Drop removes constraints through world_.world, so the Bullet world must still exist here.
void HingeConstraints::DetachAll() {
  for (HingeJoint* h : hinges_) {
    Drop(h);
    h->state_.reset();
    h->world_ = nullptr;
  }
  hinges_.clear();
}

// Matches the bodies recorded by the last Build, not the joint's current fields. The rest pose
// outlives the drop, so the same two bodies come back with the same zero angle.
void HingeConstraints::DropConstraintsOf(const Rigidbody* b) {
  for (HingeJoint* h : hinges_)
    if (h->state_->own == b || h->state_->other == b) Drop(h);
}

void HingeConstraints::AppendBodiesHingedTo(const Rigidbody* b, std::vector<const Rigidbody*>* out) const {
  for (const HingeJoint* h : hinges_) {
    const HingeState& hs = *h->state_;
    // own and other stay recorded after a drop, so they alone do not prove a live joint.
    if (!hs.constraint) continue;
    if (hs.own == b && hs.other) out->push_back(hs.other);
    else if (hs.other == b) out->push_back(hs.own);
  }
}

void HingeConstraints::Drop(HingeJoint* h) {
  HingeState& hs = *h->state_;
  if (!hs.constraint) return;
  // The Bullet world keeps a plain pointer, so the constraint must leave it before being freed.
  world_.world->removeConstraint(hs.constraint.get());
  hs.constraint.reset();
  // A sleeping body would hang where the hinge held it. The state_ test covers a body that has
  // already lost its Bullet side.
  for (Rigidbody* b : {hs.own, hs.other})
    if (b && b->state_) b->state_->body->activate(true);
  hs.applied = false;
}

bool HingeConstraints::Simulated(const Rigidbody* b) const { return b && b->world_ == world_.self && b->state_; }

void HingeConstraints::Refuse(HingeJoint* h, const std::string& why) {
  HingeState& hs = *h->state_;
  Drop(h);
  // Logged once per problem spell: reported is cleared only when Sync finds the joint valid again,
  // which avoids an error on each step.
  if (!hs.reported) Log::Error("HingeJoint on '" + h->game_object()->Path() + "': " + why);
  hs.reported = true;
}

void HingeConstraints::Sync() {
  for (HingeJoint* h : hinges_) {
    HingeState& hs = *h->state_;
    Rigidbody* own = h->game_object()->GetComponent<Rigidbody>();
    if (!Simulated(own)) {
      Refuse(h, "it needs an enabled Rigidbody on its own object");
      continue;
    }
    Rigidbody* other = h->connected_body.Get();
    if (other == own) {
      Refuse(h, "connected_body is its own body");
      continue;
    }
    if (other && !Simulated(other)) {
      Drop(h);  // waits for the connected body to be enabled
      continue;
    }
    // Without a direction FrameB could not turn X onto the axis.
    if (h->axis.Normalized() == Vector3{}) {
      Refuse(h, "axis (" + std::to_string(h->axis.x) + ", " + std::to_string(h->axis.y) + ", " +
                    std::to_string(h->axis.z) + ") has no direction");
      continue;
    }
    hs.reported = false;
    const Vector3 com_other = other ? other->state_->com : Vector3{};
    // These inputs are fixed when the constraint is built or added, so a change means a rebuild.
    // connected_anchor is absent because Apply can move it in place.
    if (hs.constraint && (hs.own != own || hs.other != other || hs.enable_collision != h->enable_collision ||
                          !(hs.anchor == h->anchor) || !(hs.axis == h->axis) || !(hs.com_own == own->state_->com) ||
                          !(hs.com_other == com_other)))
      Drop(h);
    if (!hs.constraint) Build(h, own, other);
    Apply(h);
  }
}

void HingeConstraints::Build(HingeJoint* h, Rigidbody* own, Rigidbody* other) {
  HingeState& hs = *h->state_;
  // Taken only the first time or for new bodies. A door standing open at 30° whose axis is edited
  // is rebuilt but keeps its original zero.
  if (!hs.have_rest || hs.own != own || hs.other != other) {
    // The pose the joint is made in is its zero angle.
    const Quaternion q_own = own->transform()->rotation();
    const Quaternion q_other = other ? other->transform()->rotation() : Quaternion::Identity();
    // Own rotation seen from the other body: other turned 90° and own 120° about the same axis
    // leave a rest of 30°.
    hs.rest = ToBt(Quaternion::Inverse(q_other) * q_own);
    hs.have_rest = true;
    if (h->auto_configure_connected_anchor) {
      const Vector3 world_anchor = own->transform()->TransformPoint(h->anchor);
      h->connected_anchor = other ? other->transform()->InverseTransformPoint(world_anchor) : world_anchor;
    }
  }
  hs.own = own;
  hs.other = other;
  hs.enable_collision = h->enable_collision;
  hs.anchor = h->anchor;
  hs.axis = h->axis;
  hs.com_own = own->state_->com;
  hs.com_other = other ? other->state_->com : Vector3{};
  hs.connected_anchor = h->connected_anchor;
  const btTransform frame_b = FrameB(h, own);
  // Including rest makes both frames coincide in the rest pose, so Bullet's angle starts at zero
  // there.
  const btTransform frame_a(hs.rest * frame_b.getRotation(), ConnectedOrigin(h, other));
  btRigidBody& body_b = *own->state_->body;
  if (other) {
    hs.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*other->state_->body, body_b, frame_a, frame_b,
                                                                      kHingeRotationOrder);
  } else {
    hs.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(body_b, frame_b, kHingeRotationOrder);
    // The one-body constructor derives frame A from the body's present pose; this replaces it with
    // the stored rest and the connected anchor.
    hs.constraint->setFrames(frame_a, frame_b);
  }
  btGeneric6DofSpring2Constraint& c = *hs.constraint;
  // Equal lower and upper limits lock an axis.
  for (int axis : kHingeLockedAxes) c.setLimit(axis, 0, 0);
  hs.applied = false;
  // Bullet's flag disables collision between the linked bodies, hence the negation.
  world_.world->addConstraint(&c, !h->enable_collision);
  body_b.activate(true);
  if (other) other->state_->body->activate(true);
}

void HingeConstraints::Apply(HingeJoint* h) {
  HingeState& hs = *h->state_;
  btGeneric6DofSpring2Constraint& c = *hs.constraint;
  if (!(hs.connected_anchor == h->connected_anchor)) {
    hs.connected_anchor = h->connected_anchor;
    // Only frame A's origin moves; keeping its basis preserves the zero angle.
    c.setFrames(btTransform(c.getFrameOffsetA().getBasis(), ConnectedOrigin(h, hs.other)), c.getFrameOffsetB());
    hs.applied = false;
  }
  // Free spin: the motor lets go once the hinge turns at least as fast as it would drive it.
  bool motor_on = h->use_motor;
  // With a target of 90, a rate of 100 releases the motor and 50 keeps it driving; with -90, a
  // rate of -100 releases it. A target of 0 releases it at any rate.
  if (motor_on && h->motor.free_spin) {
    const float rate = h->velocity();
    if ((h->motor.target_velocity >= 0 && rate >= h->motor.target_velocity) ||
        (h->motor.target_velocity <= 0 && rate <= h->motor.target_velocity))
      motor_on = false;
  }
  // Returning here also lets the bodies sleep, since the end of this method wakes them.
  if (hs.applied && hs.use_spring == h->use_spring && hs.use_motor == h->use_motor && hs.use_limits == h->use_limits &&
      hs.motor_on == motor_on && hs.spring == h->spring && hs.motor == h->motor && hs.limits == h->limits)
    return;
  hs.applied = true;
  hs.use_spring = h->use_spring;
  hs.use_motor = h->use_motor;
  hs.use_limits = h->use_limits;
  hs.motor_on = motor_on;
  hs.spring = h->spring;
  hs.motor = h->motor;
  hs.limits = h->limits;
  // Negating a range also swaps its ends: min -30 and max 90 become a lower limit of -90° and an
  // upper limit of 30°, in radians.
  constexpr int axis = kHingeFreeAxis;
  // Bullet's free-axis angle turns the other way from the engine's rotation sense: negate it.
  if (h->use_limits) c.setLimit(axis, -h->limits.max * kDegToRad, -h->limits.min * kDegToRad);
  else c.setLimit(axis, 1, -1);  // lower above upper: free
  c.setBounce(axis, std::clamp(h->limits.bounciness, 0.0f, 1.0f));
  c.enableSpring(axis, h->use_spring);
  c.setStiffness(axis, std::max(0.0f, h->spring.spring));
  c.setDamping(axis, std::max(0.0f, h->spring.damper));
  c.setEquilibriumPoint(axis, -h->spring.target_position * kDegToRad);
  // Uses motor_on rather than use_motor, so a free-spinning hinge is not braked down to its
  // target.
  c.enableMotor(axis, motor_on);
  c.setTargetVelocity(axis, -h->motor.target_velocity * kDegToRad);
  c.setMaxMotorForce(axis, std::max(0.0f, h->motor.force));
  hs.own->state_->body->activate(true);
  if (hs.other) hs.other->state_->body->activate(true);
}

}  // namespace engine
