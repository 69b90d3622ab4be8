#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletAdapter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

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


// The nearest non-trigger collider that the wheel's layer touches, outside the wheel's own vehicle.
struct WheelRay : btCollisionWorld::RayResultCallback {
  const WheelContext* ctx = nullptr;
  int layer = 0;
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  const btCollisionShape* shape = nullptr;  // the leaf shape hit, and its world pose
  btTransform shape_pose;

  bool Excluded(const Rigidbody* b) const {
    if (!b) return false;
    for (const Rigidbody* e : *ctx->excluded)
      if (e == b) return true;
    return false;
  }
  bool Accepts(const Collider* c) const {
    return c && !c->is_trigger && !Excluded(c->attached_rigidbody()) &&
           ctx->layers->Collides(layer, c->game_object()->layer());
  }
  bool needsCollision(btBroadphaseProxy* bp) const override {
    const auto* obj = static_cast<const btCollisionObject*>(bp->m_clientObject);
    const auto* proxy = static_cast<const Proxy*>(obj->getUserPointer());
    if (!proxy || proxy->is_trigger || Excluded(proxy->body)) return false;
    return proxy->collider ? Accepts(proxy->collider) : true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    Collider* c = ResolveCollider(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!Accepts(c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    shape = r.m_collisionObject->getCollisionShape();
    shape_pose = r.m_collisionObject->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && r.m_localShapeInfo) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      const int i = r.m_localShapeInfo->m_triangleIndex;
      shape = compound->getChildShape(i);
      shape_pose = shape_pose * compound->getChildTransform(i);
    }
    normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// One grounded wheel during the tyre solve.
struct Contact {
  WheelCollider* wheel;
  WheelState* st;
  btVector3 point, arm, up, normal, fwd, side;
  float radius, inertia, load_impulse;
  float limit_fwd, limit_side;    // friction budget, newton seconds
  float k_fwd, k_side;             // inverse effective masses
  float bias_fwd = 0, bias_side = 0;
  float p_fwd = 0, p_side = 0, p_brake = 0;  // accumulated impulses
  btRigidBody* ground = nullptr;   // a dynamic body under the wheel
  bool hold = false;               // static-friction regime
};

// Bullet's ray against a convex shape is iterative and off by up to millimetres on large boxes, which
// a stiff suspension turns into noise of hundreds of newtons: boxes, the common ground, are exact.
void RefineBoxHit(WheelRay& ray, const btVector3& from, const btVector3& to) {
  if (!ray.shape || ray.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
  const btVector3 half = static_cast<const btBoxShape*>(ray.shape)->getHalfExtentsWithMargin();
  const btTransform inv = ray.shape_pose.inverse();
  const btVector3 a = inv * from, d = inv * to - a;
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
  ray.m_closestHitFraction = t_in;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  ray.normal = ray.shape_pose.getBasis() * n;
}

float Wrap360(float deg) {
  deg = std::fmod(deg, 360.0f);
  return deg < 0 ? deg + 360.0f : deg;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value = extremum_value;
  if (s > extremum_slip) {
    if (s >= asymptote_slip || asymptote_slip <= extremum_slip) value = asymptote_value;
    else value = extremum_value + (asymptote_value - extremum_value) * (s - extremum_slip) / (asymptote_slip - extremum_slip);
  }
  return std::max(0.0f, value * stiffness);
}

WheelCollider::WheelCollider() = default;

Rigidbody* WheelCollider::attached_rigidbody() const { return state_ ? state_->owner : nullptr; }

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

float WheelCollider::rpm() const { return state_ ? state_->omega * 60.0f / (2 * kPi) : 0.0f; }

float WheelCollider::compression() const {
  if (!state_ || !state_->initialised) return 0;
  return std::max(0.0f, suspension_distance * std::fabs(transform()->lossy_scale().y) - state_->extension);
}

void WheelCollider::GetWorldPose(Vector3* position, Quaternion* rotation) const {
  const Transform* t = transform();
  const Quaternion q = t->rotation();
  const float scale = std::fabs(t->lossy_scale().y);
  const float travel = std::max(0.0f, suspension_distance) * scale;
  const float extension = state_ && state_->initialised ? std::clamp(state_->extension, 0.0f, travel) : travel;
  const Vector3 top = t->position() + q * Vector3::Scale(center, t->lossy_scale());
  if (position) *position = top - (q * Vector3::Up()) * extension;
  if (rotation) {
    const float roll = state_ ? state_->roll : 0.0f;
    *rotation = q * Quaternion::AngleAxis(steer_angle, Vector3::Up()) * Quaternion::AngleAxis(roll, Vector3::Right());
  }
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

// ---- the wheel stage ----

void WheelStage::Run(const WheelContext& ctx, btRigidBody& body, bool kinematic, const std::vector<WheelCollider*>& wheels) {
  const float dt = ctx.step;
  // Nothing moves a kinematic body's wheels; an anchor would be stale when it is freed.
  if (kinematic) {
    for (WheelCollider* w : wheels) w->state_->anchored = false;
    return;
  }
  bool wake = false;
  for (WheelCollider* w : wheels) {
    WheelState& st = *w->state_;
    if (w->motor_torque != st.last_motor || w->brake_torque != st.last_brake || w->steer_angle != st.last_steer ||
        std::fabs(w->motor_torque) > w->brake_torque)
      wake = true;
  }
  if (wake) body.activate(true);

  const btVector3 com = body.getCenterOfMassPosition();
  const btScalar inv_mass = body.getInvMass();
  const btMatrix3x3& inv_inertia = body.getInvInertiaTensorWorld();
  // The velocity Bullet's step will start from before its solver: forces and gravity included, so
  // that the tyres cancel gravity's pull along a slope instead of trailing one step behind it.
  btVector3 v = body.getLinearVelocity() + (body.getTotalForce() * inv_mass + body.getGravity()) * dt;
  btVector3 w_body = body.getAngularVelocity() + inv_inertia * body.getTotalTorque() * dt;
  const bool sleeping = body.getActivationState() == ISLAND_SLEEPING;

  Contact contacts[16];
  std::vector<Contact> extra;  // vehicles with more than 16 wheels on one body are rare
  int count = 0;
  auto add = [&](const Contact& c) -> Contact& {
    if (count < 16) return contacts[count++] = c;
    extra.push_back(c);
    return extra.back();
  };

  for (WheelCollider* w : wheels) {
    WheelState& st = *w->state_;
    const Transform* t = w->transform();
    const Vector3 scale = t->lossy_scale();
    const float s = std::fabs(scale.y);
    const float radius = std::max(0.0f, w->radius) * s;
    const float travel = std::max(0.0f, w->suspension_distance) * s;
    const Quaternion q = t->rotation();
    const Vector3 up = q * Vector3::Up();
    const Quaternion steer = q * Quaternion::AngleAxis(w->steer_angle, Vector3::Up());
    const Vector3 top = t->position() + q * Vector3::Scale(w->center, scale);
    const float inertia = std::max(1e-3f, 0.5f * std::max(0.0f, w->mass) * radius * radius);

    WheelRay ray;
    ray.ctx = &ctx;
    ray.layer = w->game_object()->layer();
    const btVector3 from = ToBt(top), to = ToBt(top - up * (travel + radius));
    ctx.world->rayTest(from, to, ray);
    RefineBoxHit(ray, from, to);
    const bool hit = ray.collider != nullptr;
    const float distance = hit ? float(ray.m_closestHitFraction) * (travel + radius) : -1.0f;

    if (sleeping) {
      // A sleeping body stays put unless its ground moved or went away.
      if (hit != st.grounded || (hit && std::fabs(distance - st.ground_distance) > kGroundChange) ||
          (hit && ray.m_collisionObject != st.ground_object))
        body.activate(true);
      continue;
    }
    st.initialised = true;
    st.last_motor = w->motor_torque;
    st.last_brake = w->brake_torque;
    st.last_steer = w->steer_angle;
    st.ground_distance = distance;
    st.forward_dir = steer * Vector3::Forward();
    st.sideways_dir = steer * Vector3::Right();

    const float brake = std::max(0.0f, w->brake_torque);
    // The motor drives the spin; the wheel's own drag slows it (implicitly, so it never reverses).
    st.omega += w->motor_torque * dt / inertia;
    st.omega /= 1.0f + std::max(0.0f, w->wheel_damping_rate) * dt / inertia;

    if (!hit) {
      // In the air the brake only slows the spin down to a stop.
      const float dw = brake * dt / inertia;
      st.omega = std::fabs(st.omega) <= dw ? 0.0f : st.omega - std::copysign(dw, st.omega);
      st.grounded = false;
      st.ground = Handle<Collider>();
      st.ground_object = nullptr;
      st.extension = travel;
      st.load = 0;
      st.anchored = false;
      st.forward_slip = st.sideways_slip = 0;
      continue;
    }

    Contact c{};
    c.wheel = w;
    c.st = &st;
    c.point = from.lerp(to, ray.m_closestHitFraction);
    c.arm = c.point - com;
    c.up = ToBt(up);
    c.normal = ray.normal.normalized();
    // The tyre's directions along the ground.
    btVector3 fwd = ToBt(st.forward_dir);
    fwd -= c.normal * fwd.dot(c.normal);
    if (fwd.length2() < 1e-8f) fwd = ToBt(st.forward_dir);
    c.fwd = fwd.normalized();
    c.side = c.normal.cross(c.fwd).normalized();
    c.radius = radius;
    c.inertia = inertia;
    if (btRigidBody* g = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject)))
      if (g->getInvMass() > 0 && !g->isKinematicObject()) c.ground = g;

    const btVector3 ground_velocity = c.ground ? c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition())
                                               : btVector3(0, 0, 0);
    const btVector3 rel = v + w_body.cross(c.arm) - ground_velocity;
    // Suspension: a spring about the rest point and a damper on the compression rate; it only pushes.
    const float extension = distance - radius;
    const float compression = travel - extension;
    const float rate = -float(rel.dot(c.up));
    const float force = std::max(0.0f, w->suspension_spring.spring * (compression - w->suspension_spring.target_position * travel) +
                                           w->suspension_spring.damper * rate);
    c.load_impulse = force * dt;
    v += c.up * (c.load_impulse * inv_mass);
    w_body += inv_inertia * c.arm.cross(c.up * c.load_impulse);

    st.grounded = true;
    st.ground = Handle<Collider>(ray.collider);
    if (st.ground_object != ray.m_collisionObject) st.anchored = false;
    st.ground_object = ray.m_collisionObject;
    st.extension = extension;
    st.load = force;
    st.point = FromBt(c.point);
    st.normal = FromBt(c.normal);

    // Grip available for this step, from the slip the tyre ended the last step with.
    c.limit_fwd = w->forward_friction.Evaluate(st.forward_slip) * force * dt;
    c.limit_side = w->sideways_friction.Evaluate(st.sideways_slip) * force * dt;
    const btVector3 af = c.arm.cross(c.fwd), as = c.arm.cross(c.side);
    c.k_fwd = float(inv_mass + af.dot(inv_inertia * af)) + radius * radius / inertia;
    c.k_side = float(inv_mass + as.dot(inv_inertia * as));

    // A braked wheel that has (nearly) stopped holds the body point above where it stopped.
    const btVector3 rel_after = v + w_body.cross(c.arm) - ground_velocity;
    const btVector3 plane = rel_after - c.normal * rel_after.dot(c.normal);
    const bool may_hold = brake > std::fabs(w->motor_torque) && !c.ground;
    if (!may_hold) st.anchored = false;
    if (may_hold && !st.anchored && plane.length() < kAnchorSpeed && std::fabs(st.omega * radius) < kAnchorSpeed) {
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
        c.bias_fwd = kAnchorBias / dt * float(in_plane.dot(c.fwd));
        c.bias_side = kAnchorBias / dt * float(in_plane.dot(c.side));
      }
    }
    add(c);
  }
  if (sleeping) return;

  auto solve = [&](Contact& c) {
    WheelCollider* w = c.wheel;
    WheelState& st = *c.st;
    const float brake_limit = std::max(0.0f, w->brake_torque) * ctx.step;
    if (brake_limit > 0) {
      // The brake pulls the spin towards zero with at most its torque.
      const float old = c.p_brake;
      c.p_brake = std::clamp(old - st.omega * c.inertia, -brake_limit, brake_limit);
      st.omega += (c.p_brake - old) / c.inertia;
    }
    const btVector3 ground_velocity = c.ground ? c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition())
                                               : btVector3(0, 0, 0);
    const btVector3 rel = v + w_body.cross(c.arm) - ground_velocity;
    const float slip_fwd = float(rel.dot(c.fwd)) - st.omega * c.radius + c.bias_fwd;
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
    v += impulse * inv_mass;
    w_body += inv_inertia * c.arm.cross(impulse);
    st.omega -= c.radius * (p_fwd - old_fwd) / c.inertia;
  };
  for (int it = 0; it < kIterations; ++it) {
    for (int i = 0; i < count; ++i) solve(contacts[i]);
    for (Contact& c : extra) solve(c);
  }

  auto finish = [&](Contact& c) {
    WheelState& st = *c.st;
    const btVector3 impulse = c.up * c.load_impulse + c.fwd * c.p_fwd + c.side * c.p_side;
    body.applyImpulse(impulse, c.arm);
    if (c.ground) {
      c.ground->applyImpulse(-impulse, c.point - c.ground->getCenterOfMassPosition());
      c.ground->activate(true);
    }
    const btVector3 ground_velocity = c.ground ? c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition())
                                               : btVector3(0, 0, 0);
    const btVector3 rel = v + w_body.cross(c.arm) - ground_velocity;
    const float along = float(rel.dot(c.fwd));
    const float base = std::max(std::fabs(along), kSlipSpeed);
    st.forward_slip = (along - st.omega * c.radius) / base;
    st.sideways_slip = float(rel.dot(c.side)) / base;
    // A hold that ran out of grip is a slide: it lets go.
    const bool saturated = (c.limit_fwd > 0 || c.limit_side > 0) &&
                           (c.p_fwd / std::max(c.limit_fwd, 1e-9f)) * (c.p_fwd / std::max(c.limit_fwd, 1e-9f)) +
                                   (c.p_side / std::max(c.limit_side, 1e-9f)) * (c.p_side / std::max(c.limit_side, 1e-9f)) >
                               0.999f;
    if (c.hold && saturated) st.anchored = false;
  };
  for (int i = 0; i < count; ++i) finish(contacts[i]);
  for (Contact& c : extra) finish(c);

  for (WheelCollider* w : wheels) {
    WheelState& st = *w->state_;
    st.roll = Wrap360(st.roll + st.omega * dt * 180.0f / kPi);
  }
}

}  // namespace engine
