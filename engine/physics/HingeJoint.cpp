/*
 * Registers the hinge with its world's hinge list and reads its angle and rate back from Bullet.
 * Enabling adds the joint; disabling and destruction both remove it through world_. The two
 * getters read the live constraint and give 0 while there is none.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/HingeConstraints.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

HingeJoint::HingeJoint() = default;

void HingeJoint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->impl_->hinges.Add(this);
}

void HingeJoint::OnDisable() {
  if (world_) world_->impl_->hinges.Remove(this);
}

HingeJoint::~HingeJoint() {
  if (world_) world_->impl_->hinges.Remove(this);
}

float HingeJoint::angle() const {
  if (!state_ || !state_->constraint) return 0;
  btGeneric6DofSpring2Constraint& c = *state_->constraint;
  // Bullet caches the axis angles, so they are recomputed from the bodies' present poses before
  // getAngle reads them.
  c.calculateTransforms();
  // Bullet's free-axis angle turns the other way from the engine's rotation sense.
  return -float(c.getAngle(kHingeFreeAngle)) / Mathf::Deg2Rad;
}

float HingeJoint::velocity() const {
  if (!state_ || !state_->constraint) return 0;
  const btGeneric6DofSpring2Constraint& c = *state_->constraint;
  const btVector3 axis_world =
      c.getRigidBodyB().getWorldTransform().getBasis() * c.getFrameOffsetB().getBasis().getColumn(kHingeFreeAngle);
  // Body B's spin less body A's, so motion the two share cancels out. With B at 2 rad/s and A at
  // 0.5 about the axis, the rate is 1.5 rad/s, about 85.9 degrees per second.
  const btVector3 rel = c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity();
  return float(rel.dot(axis_world)) / Mathf::Deg2Rad;
}

ParentFieldsReflected HingeJoint::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, connected_body);
  DOCKRUN_FIELD(v, anchor);
  DOCKRUN_FIELD(v, axis);
  DOCKRUN_FIELD(v, auto_configure_connected_anchor);
  DOCKRUN_FIELD(v, connected_anchor);
  DOCKRUN_FIELD(v, enable_collision);
  DOCKRUN_FIELD(v, use_spring);
  DOCKRUN_FIELD(v, spring);
  DOCKRUN_FIELD(v, use_motor);
  DOCKRUN_FIELD(v, motor);
  DOCKRUN_FIELD(v, use_limits);
  DOCKRUN_FIELD(v, limits);
  return parents;
}

}  // namespace engine
