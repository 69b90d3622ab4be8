#include "engine/physics/detail/WheelStage.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/BitCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/PhysicsQueries.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/core/FixedStep.h"

namespace engine {
namespace {

constexpr float kStep = float(kFixedDeltaTime);  // seconds
constexpr float kPi = Mathf::PI;
constexpr int kIterations = 4;
// Slips are divided by at least this speed, so that a standing wheel's tiny speeds are no slip.
constexpr float kSlipSpeed = 1.0f;  // metres per second
// A braked wheel slower than this over the ground holds a fixed point (no creep on slopes).
constexpr float kAnchorSpeed = 0.05f;  // metres per second
// Farther than this from its anchor, the hold was overcome (or the body teleported).
constexpr float kAnchorReach = 0.05f;  // metres
// Share of the anchor error removed per step; more would ring against the suspension.
constexpr float kAnchorBias = 0.2f;
// A sleeping body's wheel notices its ground move or go by this much.
constexpr float kGroundChange = 1e-3f;  // metres

// Bullet's ray against a convex shape is iterative and off by up to millimetres on large boxes, which
// a stiff suspension turns into noise of hundreds of newtons: boxes, the common ground, are exact.
void RefineBoxHit(RayCast& ray) {
  RayCast::Hit& hit = ray.nearest;
  if (!hit.collider) return;
  const btCollisionShape* shape = hit.object->getCollisionShape();
  btTransform pose = hit.object->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && hit.child >= 0) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    shape = compound->getChildShape(hit.child);
    pose = pose * compound->getChildTransform(hit.child);
  }
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform inv = pose.inverse();
  const btVector3 a = inv * ray.from, d = inv * ray.to - a;
  btScalar t_in = 0, t_out = 1;
  int axis = -1;
  btScalar sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (a[i] < -half[i] || a[i] > half[i]) return;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    btScalar face = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      face = 1;
    }
    if (t0 > t_in) {
      t_in = t0;
      axis = i;
      sign = face;
    }
    t_out = std::min(t_out, t1);
  }
  if (axis < 0 || t_in > t_out) return;  // the ray starts inside, or the slabs miss: keep Bullet's answer
  hit.fraction = t_in;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  hit.normal = pose.getBasis() * n;
}

// The contact point's velocity relative to the ground under it (a dynamic body, or still ground).
inline btVector3 RelativeVelocity(const btVector3& v, const btVector3& w, const btVector3& arm, const btRigidBody* ground,
                                  const btVector3& point) {
  const btVector3 own = v + w.cross(arm);
  return ground ? own - ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition()) : own;
}

float Wrap360(float deg) {
  deg = std::fmod(deg, 360.0f);
  return deg < 0 ? deg + 360.0f : deg;
}

}  // namespace

// One wheel's suspension this step and what its ray found.
struct WheelStage::Ground {
  float radius = 0, travel = 0, inertia = 0;  // metres, metres, kg m²
  Vector3 up;
  Quaternion steer;  // the wheel object's rotation turned by the steer angle
  RayCast ray;       // from the top of the travel down travel + radius
  bool hit = false;
  float distance = -1;  // along the ray to the ground, metres
};

// ---- membership ----

void WheelStage::Add(WheelCollider* w) {
  w->world_ = world_.self;
  w->state_ = std::make_unique<WheelState>();
  wheels_.push_back(w);
  regroup_ = true;
}

void WheelStage::Remove(WheelCollider* w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
  if (Rigidbody* b = w->state_->owner)
    if (b->state_) b->state_->body->activate(true);  // it may have rested on this wheel
  w->state_.reset();
  w->world_ = nullptr;
  regroup_ = true;
}

void WheelStage::DetachAll() {
  for (WheelCollider* w : wheels_) {
    w->state_.reset();
    w->world_ = nullptr;
  }
  wheels_.clear();
}

void WheelStage::Regroup() {
  regroup_ = false;
  for (Rigidbody* b : world_.bodies.bodies()) b->state_->wheels.clear();
  for (WheelCollider* w : wheels_) {
    Rigidbody* owner = world_.bodies.BodyAbove(w->game_object());
    if (owner != w->state_->owner) {
      w->state_->anchored = false;
      w->state_->owner = owner;
    }
    if (owner) owner->state_->wheels.push_back(w);
  }
}

// ---- the step ----

void WheelStage::Step() {
  if (regroup_) Regroup();
  // A body's solve waits for the next body when that one is hinged to it (a tractor and its trailer):
  // the two solves are independent and run side by side, which overlaps their long chains of
  // dependent arithmetic. The order changes nothing while the held body stands on no dynamic body
  // (its finish then moves only itself) and the next one cannot stand on it (its own vehicle).
  BodyRun* held = nullptr;
  for (Rigidbody* b : world_.bodies.bodies()) {
    BodyState& st = *b->state_;
    if (st.wheels.empty()) continue;
    // A wheel never stands on its own vehicle: the body and what is hinged to it.
    vehicle_.clear();
    vehicle_.push_back(b);
    world_.hinges.AppendBodiesHingedTo(b, &vehicle_);
    if (held && std::find(vehicle_.begin(), vehicle_.end(), held->owner) == vehicle_.end()) {
      SolveAndFinish(*held, nullptr);
      held = nullptr;
    }
    // Nothing moves a kinematic body's wheels; an anchor would be stale when it is freed.
    if (st.kinematic) {
      for (WheelCollider* w : st.wheels) w->state_->anchored = false;
      continue;
    }
    BodyRun& run = held == &runs_[0] ? runs_[1] : runs_[0];
    run.owner = b;
    run.body = st.body.get();
    run.wheels = &st.wheels;
    if (!Cast(run)) continue;
    if (held) {
      SolveAndFinish(*held, &run);
      held = nullptr;
    } else if (run.on_dynamic_ground) {
      SolveAndFinish(run, nullptr);
    } else {
      held = &run;
    }
  }
  if (held) SolveAndFinish(*held, nullptr);
}

void WheelStage::SolveAndFinish(BodyRun& a, BodyRun* b) {
  Solve(a, b);
  Finish(a);
  if (b) Finish(*b);
}

// ---- cast: rays, suspension and spin ----

// Casts every wheel's ray; false when the body sleeps (its wheels then only watch their ground).
bool WheelStage::Cast(BodyRun& run) {
  btRigidBody& body = *run.body;
  const std::vector<WheelCollider*>& wheels = *run.wheels;
  Motion& m = run.m;
  bool wake = false;
  for (WheelCollider* w : wheels) {
    WheelState& st = *w->state_;
    if (w->motor_torque != st.last_motor || w->brake_torque != st.last_brake || w->steer_angle != st.last_steer ||
        std::fabs(w->motor_torque) > w->brake_torque)
      wake = true;
  }
  if (wake) body.activate(true);

  m.com = body.getCenterOfMassPosition();
  m.inv_mass = body.getInvMass();
  m.inv_inertia = &body.getInvInertiaTensorWorld();
  // The velocity Bullet's step will start from before its solver: forces and gravity included, so
  // that the tyres cancel gravity's pull along a slope instead of trailing one step behind it.
  m.v = body.getLinearVelocity() + (body.getTotalForce() * m.inv_mass + body.getGravity()) * kStep;
  m.w = body.getAngularVelocity() + *m.inv_inertia * body.getTotalTorque() * kStep;
  const bool sleeping = body.getActivationState() == ISLAND_SLEEPING;
  run.contacts.clear();
  run.on_dynamic_ground = false;
  for (WheelCollider* w : wheels) CastWheel(w, run, sleeping);
  return !sleeping;
}

WheelStage::Ground WheelStage::CastRay(const WheelCollider* w) const {
  Ground g;
  const Transform* t = w->transform();
  const Vector3 scale = t->lossy_scale();
  const float s = std::fabs(scale.y);
  g.radius = std::max(0.0f, w->radius) * s;
  g.travel = std::max(0.0f, w->suspension_distance) * s;
  const Quaternion q = t->rotation();
  g.up = q * Vector3::Up();
  WheelState& st = *w->state_;
  if (!st.steer_known || BitCast<uint32_t>(w->steer_angle) != BitCast<uint32_t>(st.steer_of_turn)) {
    st.steer_turn = Quaternion::AngleAxis(w->steer_angle, Vector3::Up());  // sine and cosine: only on a change
    st.steer_of_turn = w->steer_angle;
    st.steer_known = true;
  }
  g.steer = q * st.steer_turn;
  const Vector3 top = t->position() + q * Vector3::Scale(w->center, scale);
  g.inertia = std::max(1e-3f, 0.5f * std::max(0.0f, w->mass) * g.radius * g.radius);

  // Wheel rays obey the collision matrix of the wheel's layer and never hit triggers.
  QueryFilter filter;
  filter.triggers = QueryTriggers::Ignore;
  filter.matrix_layer = w->game_object()->layer();
  g.ray.scope = world_.queries.Scope(filter);
  g.ray.scope.excluded = &vehicle_;
  g.ray.from = ToBt(top);
  g.ray.to = ToBt(top - g.up * (g.travel + g.radius));
  world_.queries.Cast(g.ray);
  RefineBoxHit(g.ray);
  g.hit = g.ray.nearest.collider != nullptr;
  g.distance = g.hit ? float(g.ray.nearest.fraction) * (g.travel + g.radius) : -1.0f;
  return g;
}

void WheelStage::CastWheel(WheelCollider* w, BodyRun& run, bool sleeping) {
  btRigidBody& body = *run.body;
  WheelState& st = *w->state_;
  const Ground g = CastRay(w);
  if (sleeping) {
    // A sleeping body stays put unless its ground moved or went away.
    if (g.hit != st.grounded || (g.hit && std::fabs(g.distance - st.ground_distance) > kGroundChange) ||
        (g.hit && g.ray.nearest.object != st.ground_object))
      body.activate(true);
    return;
  }
  st.initialised = true;
  st.last_motor = w->motor_torque;
  st.last_brake = w->brake_torque;
  st.last_steer = w->steer_angle;
  st.ground_distance = g.distance;
  st.forward_dir = g.steer * Vector3::Forward();
  st.sideways_dir = g.steer * Vector3::Right();

  // The motor drives the spin; the wheel's own drag slows it (implicitly, so it never reverses).
  st.omega += w->motor_torque * kStep / g.inertia;
  st.omega /= 1.0f + std::max(0.0f, w->wheel_damping_rate) * kStep / g.inertia;

  if (!g.hit) {
    // In the air the brake only slows the spin down to a stop.
    const float dw = std::max(0.0f, w->brake_torque) * kStep / g.inertia;
    st.omega = std::fabs(st.omega) <= dw ? 0.0f : st.omega - std::copysign(dw, st.omega);
    st.grounded = false;
    st.ground = Handle<Collider>();
    st.ground_object = nullptr;
    st.extension = g.travel;
    st.load = 0;
    st.anchored = false;
    st.forward_slip = st.sideways_slip = 0;
    return;
  }
  Touch(w, g, run);
}

// A grounded wheel: its suspension pushes the predicted motion, and its tyre joins the solve.
void WheelStage::Touch(WheelCollider* w, const Ground& g, BodyRun& run) {
  btRigidBody& body = *run.body;
  Motion& m = run.m;
  WheelState& st = *w->state_;
  const RayCast::Hit& hit = g.ray.nearest;
  Contact& c = run.contacts.emplace_back();
  c.st = &st;
  c.point = g.ray.from.lerp(g.ray.to, hit.fraction);
  c.arm = c.point - m.com;
  c.up = ToBt(g.up);
  c.normal = hit.normal.normalized();
  // The tyre's directions along the ground.
  btVector3 fwd = ToBt(st.forward_dir);
  fwd -= c.normal * fwd.dot(c.normal);
  if (fwd.length2() < 1e-8f) fwd = ToBt(st.forward_dir);
  c.fwd = fwd.normalized();
  c.side = c.normal.cross(c.fwd).normalized();
  c.radius = g.radius;
  c.inertia = g.inertia;
  c.brake_limit = std::max(0.0f, w->brake_torque) * kStep;
  if (btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object)))
    if (ground->getInvMass() > 0 && !ground->isKinematicObject()) {
      c.ground = ground;
      run.on_dynamic_ground = true;
    }

  const btVector3 rel = RelativeVelocity(m.v, m.w, c.arm, c.ground, c.point);
  // Suspension: a spring about the rest point and a damper on the compression rate; it only pushes.
  const float extension = g.distance - g.radius;
  const float compression = g.travel - extension;
  const float rate = -float(rel.dot(c.up));
  const float force = std::max(0.0f, w->suspension_spring.spring * (compression - w->suspension_spring.target_position * g.travel) +
                                         w->suspension_spring.damper * rate);
  c.load_impulse = force * kStep;
  m.v += c.up * (c.load_impulse * m.inv_mass);
  m.w += *m.inv_inertia * c.arm.cross(c.up * c.load_impulse);

  st.grounded = true;
  st.ground = Handle<Collider>(hit.collider);
  if (st.ground_object != hit.object) st.anchored = false;
  st.ground_object = hit.object;
  st.extension = extension;
  st.load = force;
  st.point = FromBt(c.point);
  st.normal = FromBt(c.normal);

  // Grip available for this step, from the slip the tyre ended the last step with.
  c.limit_fwd = w->forward_friction.Evaluate(st.forward_slip) * force * kStep;
  c.limit_side = w->sideways_friction.Evaluate(st.sideways_slip) * force * kStep;
  const btVector3 af = c.arm.cross(c.fwd), as = c.arm.cross(c.side);
  c.k_fwd = float(m.inv_mass + af.dot(*m.inv_inertia * af)) + g.radius * g.radius / g.inertia;
  c.k_side = float(m.inv_mass + as.dot(*m.inv_inertia * as));

  // A braked wheel that has (nearly) stopped holds the body point above where it stopped.
  const btVector3 rel_after = RelativeVelocity(m.v, m.w, c.arm, c.ground, c.point);
  const btVector3 plane = rel_after - c.normal * rel_after.dot(c.normal);
  const bool may_hold = std::max(0.0f, w->brake_torque) > std::fabs(w->motor_torque) && !c.ground;
  if (!may_hold) st.anchored = false;
  if (may_hold && !st.anchored && plane.length() < kAnchorSpeed && std::fabs(st.omega * g.radius) < kAnchorSpeed) {
    st.anchored = true;
    st.anchor_world = c.point;
    st.anchor_local = body.getCenterOfMassTransform().inverse() * c.point;
  }
  if (st.anchored) {
    const btVector3 error = body.getCenterOfMassTransform() * st.anchor_local - st.anchor_world;
    const btVector3 in_plane = error - c.normal * error.dot(c.normal);
    if (in_plane.length() > kAnchorReach) st.anchored = false;
    else {
      c.hold = true;
      c.bias_fwd = kAnchorBias / kStep * float(in_plane.dot(c.fwd));
      c.bias_side = kAnchorBias / kStep * float(in_plane.dot(c.side));
    }
  }
}

// ---- solve: tyre impulses ----

void WheelStage::Solve(BodyRun& a, BodyRun* b) {
  // The passes run on local copies, so that the bodies' motion and the spins stay in registers.
  Velocity va{a.m.v, a.m.w}, vb = b ? Velocity{b->m.v, b->m.w} : Velocity{};
  const btMatrix3x3 ia = *a.m.inv_inertia, ib = b ? *b->m.inv_inertia : btMatrix3x3::getIdentity();
  const btScalar ma = a.m.inv_mass, mb = b ? b->m.inv_mass : 0;
  std::vector<Contact>& ca = a.contacts;
  std::vector<Contact>* cb = b ? &b->contacts : nullptr;
  const size_t na = ca.size(), nb = cb ? cb->size() : 0;
  for (Contact& c : ca) c.omega = c.st->omega;
  if (cb)
    for (Contact& c : *cb) c.omega = c.st->omega;
  for (int it = 0; it < kIterations; ++it)
    for (size_t i = 0; i < std::max(na, nb); ++i) {
      if (i < na) SolveContact(ca[i], va, ma, ia);
      if (i < nb) SolveContact((*cb)[i], vb, mb, ib);
    }
  for (const Contact& c : ca) c.st->omega = c.omega;
  a.m.v = va.v;
  a.m.w = va.w;
  if (!b) return;
  for (const Contact& c : *cb) c.st->omega = c.omega;
  b->m.v = vb.v;
  b->m.w = vb.w;
}

inline void WheelStage::SolveContact(Contact& c, Velocity& m, btScalar inv_mass, const btMatrix3x3& inv_inertia) {
  if (c.brake_limit > 0) {
    // The brake pulls the spin towards zero with at most its torque.
    const float old = c.p_brake;
    c.p_brake = std::clamp(old - c.omega * c.inertia, -c.brake_limit, c.brake_limit);
    c.omega += (c.p_brake - old) / c.inertia;
  }
  const btVector3 rel = RelativeVelocity(m.v, m.w, c.arm, c.ground, c.point);
  const float slip_fwd = float(rel.dot(c.fwd)) - c.omega * c.radius + c.bias_fwd;
  const float slip_side = float(rel.dot(c.side)) + c.bias_side;
  const float old_fwd = c.p_fwd, old_side = c.p_side;
  float p_fwd = std::clamp(old_fwd - slip_fwd / c.k_fwd, -c.limit_fwd, c.limit_fwd);
  float p_side = std::clamp(old_side - slip_side / c.k_side, -c.limit_side, c.limit_side);
  // Both directions share one grip budget: an ellipse of the two limits.
  const float ef = c.limit_fwd > 0 ? p_fwd / c.limit_fwd : 0.0f;
  const float es = c.limit_side > 0 ? p_side / c.limit_side : 0.0f;
  const float e2 = ef * ef + es * es;
  if (e2 > 1.0f) {
    const float k = 1.0f / std::sqrt(e2);
    p_fwd *= k;
    p_side *= k;
  }
  c.p_fwd = p_fwd;
  c.p_side = p_side;
  const btVector3 impulse = c.fwd * (p_fwd - old_fwd) + c.side * (p_side - old_side);
  m.v += impulse * inv_mass;
  m.w += inv_inertia * c.arm.cross(impulse);
  c.omega -= c.radius * (p_fwd - old_fwd) / c.inertia;
}

// ---- finish: impulses to the bodies, slips and roll ----

void WheelStage::Finish(BodyRun& run) {
  for (Contact& c : run.contacts) FinishContact(c, *run.body, run.m);
  for (WheelCollider* w : *run.wheels) {
    WheelState& st = *w->state_;
    st.roll = Wrap360(st.roll + st.omega * kStep * 180.0f / kPi);
  }
}

void WheelStage::FinishContact(Contact& c, btRigidBody& body, const Motion& m) const {
  WheelState& st = *c.st;
  const btVector3 impulse = c.up * c.load_impulse + c.fwd * c.p_fwd + c.side * c.p_side;
  body.applyImpulse(impulse, c.arm);
  if (c.ground) {
    c.ground->applyImpulse(-impulse, c.point - c.ground->getCenterOfMassPosition());
    c.ground->activate(true);
  }
  const btVector3 rel = RelativeVelocity(m.v, m.w, c.arm, c.ground, c.point);
  const float along = float(rel.dot(c.fwd));
  const float base = std::max(std::fabs(along), kSlipSpeed);
  st.forward_slip = (along - st.omega * c.radius) / base;
  st.sideways_slip = float(rel.dot(c.side)) / base;
  // A hold that ran out of grip is a slide: it lets go.
  if (!c.hold) return;
  const bool saturated = (c.limit_fwd > 0 || c.limit_side > 0) &&
                         (c.p_fwd / std::max(c.limit_fwd, 1e-9f)) * (c.p_fwd / std::max(c.limit_fwd, 1e-9f)) +
                                 (c.p_side / std::max(c.limit_side, 1e-9f)) * (c.p_side / std::max(c.limit_side, 1e-9f)) >
                             0.999f;
  if (saturated) st.anchored = false;
}

}  // namespace engine
