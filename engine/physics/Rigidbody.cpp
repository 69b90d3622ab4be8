/*
 * Forwards velocity, force and sleep calls to the Bullet body held in state_, while settings such
 * as mass stay in the component's own fields. Without a state, velocities read as zero and forces
 * are dropped. A state implies a world, which the setters rely on when they apply fields at once.
 * Calls that drive the body also wake it, because Bullet does not move a sleeping one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

Rigidbody::Rigidbody() = default;

void Rigidbody::OnEnable() {
  // Without a physics world the component stays unregistered, and its calls fall back to the cases
  // for a null state_.
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->impl_->bodies.AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->impl_->bodies.RemoveBody(this);
}

Rigidbody::~Rigidbody() {
  if (world_) world_->impl_->bodies.RemoveBody(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  is_kinematic = kinematic;
  // Before the body is registered only the field changes; there is nothing in Bullet to update
  // yet.
  if (state_) world_->impl_->bodies.ApplyFields(this);
}

void Rigidbody::SetMass(float kilograms) {
  mass = kilograms;
  if (state_) world_->impl_->bodies.ApplyFields(this);
}

Vector3 Rigidbody::velocity() const {
  return state_ ? FromBt(state_->body->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetVelocity(const Vector3& v) {
  // This tests the mode already applied to the body, not the is_kinematic field, which may have
  // been written since and not yet applied.
  if (!state_ || state_->kinematic) return;
  state_->body->setLinearVelocity(ToBt(v));
  state_->body->activate(true);
}

Vector3 Rigidbody::angular_velocity() const {
  return state_ ? FromBt(state_->body->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!state_ || state_->kinematic) return;
  state_->body->setAngularVelocity(ToBt(w));
  state_->body->activate(true);
}

Vector3 Rigidbody::world_center_of_mass() const {
  // Scale, then rotation, then position: a local centre of (0, 1, 0) at scale 2, unrotated at (5,
  // 0, 0), gives (5, 2, 0). It comes from the transform, so it works without a Bullet body.
  return transform()->position() + transform()->rotation() * Vector3::Scale(center_of_mass, transform()->lossy_scale());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody& b = *state_->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    case ForceMode::Impulse: b.applyCentralImpulse(f); break;
    // Bullet divides force by mass, so multiplying first cancels it: 3 m/s² on 2 kg becomes 6 N.
    case ForceMode::Acceleration: b.applyCentralForce(f * mass); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f); break;
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& world_point, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody& b = *state_->body;
  // Bullet takes the point as an offset from the centre of mass, in world axes.
  const btVector3 rel = ToBt(world_point) - b.getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  // Scaling by mass turns an acceleration into a force and a velocity change into an impulse, so
  // two Bullet calls serve all four modes.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b.applyForce(f, rel);
  else b.applyImpulse(f, rel);
  b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!state_ || state_->kinematic) return;
  btRigidBody& b = *state_->body;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    // Mass-free modes scale by the inertia so that the angular acceleration is the argument.
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t); break;
  }
  b.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& world_point) const {
  if (!state_) return {};
  const btRigidBody& b = *state_->body;
  // Adds the spin's share to the linear velocity: a body turning in place at 2 rad/s gives 2 m/s
  // one metre from its axis.
  return FromBt(b.getVelocityInLocalPoint(ToBt(world_point) - b.getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const {
  // A body that Bullet merely considers ready to sleep is still simulated and does not count.
  return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (state_) state_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (!state_ || state_->kinematic) return;
  // Clearing both velocities makes the getters read zero at once and lets a later wake start from
  // rest.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->setActivationState(ISLAND_SLEEPING);
}

ParentFieldsReflected Rigidbody::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  // Only settings are listed; velocities live in the Bullet body and are not visited.
  DOCKRUN_FIELD(v, mass);
  DOCKRUN_FIELD(v, drag);
  DOCKRUN_FIELD(v, angular_drag);
  DOCKRUN_FIELD(v, use_gravity);
  DOCKRUN_FIELD(v, is_kinematic);
  DOCKRUN_FIELD(v, center_of_mass);
  return parents;
}

}  // namespace engine
