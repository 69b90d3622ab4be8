#pragma once
// The one header that includes Bullet: conversions and the state behind physics components.
// Private to engine/physics: included by its .cpp files and the headers in detail/.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BitCast.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/JointTypes.h"

namespace engine {

class Collider;
class HingeJoint;
class Rigidbody;
class Transform;
class WheelCollider;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
}
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

/// What a Bullet collision object stands for (its user pointer).
struct Proxy {
  Rigidbody* body = nullptr;       // the owning body, or null when static
  Collider* collider = nullptr;    // the collider of an own object; null for a body's compound
  int layer = 0;                   // broadphase layer
  bool is_static = false;
  bool is_trigger = false;
};

/// The shape parameters a collider was built with; a change rebuilds it. Sizes are the component's
/// own values (full box edges, caps' radius, capsule height including caps) before the world scale.
struct ShapeDesc {
  int kind = -1;
  bool trigger = false;
  int32_t direction = 0;  // capsule: the local axis
  uint32_t revision = 0;  // mesh: bumped by Rebuild()
  Vector3 scale;          // the object's world scale as its transform reads it
  Vector3 size;           // box
  float radius = 0;       // sphere, capsule
  float height = 0;       // capsule
  bool operator==(const ShapeDesc& o) const;
};

// Shape fields compare bitwise, so that a NaN field reads as unchanged instead of rebuilding every
// step. Word by word in registers: descriptions are compared right after they are made, every step.
inline bool SameBits(float a, float b) { return BitCast<uint32_t>(a) == BitCast<uint32_t>(b); }
inline bool SameBits(const Vector3& a, const Vector3& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(int32_t a, int32_t b) { return a == b; }
inline bool SameBits(uint32_t a, uint32_t b) { return a == b; }

inline bool ShapeDesc::operator==(const ShapeDesc& o) const {
  return kind == o.kind && trigger == o.trigger && SameBits(revision, o.revision) && SameBits(direction, o.direction) &&
         SameBits(scale, o.scale) && SameBits(size, o.size) && SameBits(radius, o.radius) && SameBits(height, o.height);
}

struct ColliderState {
  Proxy proxy;
  const Transform* transform = nullptr;  // the collider's own, fixed for its life
  std::unique_ptr<btCollisionShape> shape;  // leaf shape, its user pointer is the Collider
  std::vector<int> mesh_indices;
  std::vector<btScalar> mesh_vertices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
  Rigidbody* owner = nullptr;                 // body whose compound holds the shape
  int child_index = -1;
  ShapeDesc desc;
  Vector3 last_position;  // world pose of the own object, or pose relative to the owner's frame
  Quaternion last_rotation;
  uint64_t seen_version = 0;  // the transform's world version when its pose was last taken
  size_t registered_index = 0;  // its place in the world's list of colliders
  bool in_world = false;
  bool valid = false;  // false when the shape could not be built (logged)
};

struct BodyState {
  Proxy proxy;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;
  bool dirty = true;
  bool in_world = false;
  bool kinematic = false;  // applied state
  float mass = -1, drag = -1, angular_drag = -1;
  bool use_gravity = true;
  Vector3 com;
  Vector3 last_position;  // the object's world pose as last seen or written by physics
  Quaternion last_rotation;
  btVector3 pre_velocity{0, 0, 0};
  std::vector<WheelCollider*> wheels;  // in registration order; rebuilt when wheels or bodies come and go
};

struct WheelState {
  Rigidbody* owner = nullptr;
  float omega = 0;      // spin, radians per second, positive rolls forward
  float roll = 0;       // degrees in [0, 360)
  float extension = 0;  // wheel centre below the top of the travel, metres (the travel when airborne)
  float load = 0;       // newtons
  bool grounded = false;
  bool initialised = false;
  Vector3 point, normal, forward_dir, sideways_dir;
  float forward_slip = 0, sideways_slip = 0;
  Handle<Collider> ground;
  const btCollisionObject* ground_object = nullptr;
  float ground_distance = -1;  // ray length of the last hit, to notice the ground moving under a sleeper
  // Static-friction regime: the body point over the ground point where the braked wheel stopped.
  bool anchored = false;
  btVector3 anchor_world{0, 0, 0};
  btVector3 anchor_local{0, 0, 0};
  float last_motor = 0, last_brake = 0, last_steer = 0;  // inputs seen by the last step
  // The steer angle's turn about the wheel's up axis, remade when the angle changes.
  bool steer_known = false;
  float steer_of_turn = 0;  // degrees
  Quaternion steer_turn;
};

struct HingeState {
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  Rigidbody* own = nullptr;
  Rigidbody* other = nullptr;
  bool enable_collision = false;
  bool have_rest = false;
  btQuaternion rest{0, 0, 0, 1};  // this body's frame in the other's (or the world's) when first made
  Vector3 anchor, axis, connected_anchor, com_own, com_other;
  bool reported = false;  // a configuration error was logged
  // Settings as last given to Bullet; a change wakes both bodies.
  bool applied = false;
  bool use_spring = false, use_motor = false, use_limits = false, motor_on = false;
  JointSpring spring;
  JointMotor motor;
  JointLimits limits;
};

/// What a Bullet collision object stands for, or null (query objects have none).
inline const Proxy* ProxyOf(const btCollisionObject* obj) { return static_cast<const Proxy*>(obj->getUserPointer()); }
/// What the collision object behind a broadphase entry stands for, or null.
inline const Proxy* ProxyOf(const btBroadphaseProxy* bp) {
  return ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
}

/// The collider a leaf shape belongs to (shapes carry their collider as user pointer), or null.
inline Collider* ShapeCollider(const btCollisionShape* s) {
  return s ? static_cast<Collider*>(s->getUserPointer()) : nullptr;
}

/// The collider behind a hit or contact on obj: its own collider, or for a body's compound the
/// child shape at child_index (-1 or out of range: none).
inline Collider* ResolveCollider(const btCollisionObject* obj, int child_index) {
  const Proxy* proxy = ProxyOf(obj);
  if (!proxy) return nullptr;
  if (proxy->collider) return proxy->collider;
  const btCollisionShape* shape = obj->getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (child_index >= 0 && child_index < compound->getNumChildShapes())
      return ShapeCollider(compound->getChildShape(child_index));
    return nullptr;
  }
  return ShapeCollider(shape);
}

/// The collider behind a leaf of a collision pair: the leaf shape names it, else (a triangle of a
/// mesh) a parent wrapper's shape, else the object's own collider.
inline Collider* ResolveCollider(const btCollisionObjectWrapper* w) {
  for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
    if (Collider* c = ShapeCollider(p->getCollisionShape())) return c;
  const Proxy* proxy = ProxyOf(w->getCollisionObject());
  return proxy ? proxy->collider : nullptr;
}

}  // namespace engine
