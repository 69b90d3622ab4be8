#pragma once
// The one header that sees Bullet: the state behind physics components. Included by the
// physics .cpp files only.
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(float(v.x()), float(v.y()), float(v.z())); }
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
}

/// What a Bullet collision object stands for (its user pointer).
struct Proxy {
  Rigidbody* body = nullptr;       // the owning body, or null when static
  Collider* collider = nullptr;    // the collider of an own object; null for a body's compound
  int layer = 0;                   // broadphase layer
  bool is_static = false;
  bool is_trigger = false;
};

/// The shape parameters a collider was built with; a change rebuilds it.
struct ShapeDesc {
  int kind = -1;
  float p[8] = {};
  bool trigger = false;
  uint32_t revision = 0;
  bool operator==(const ShapeDesc& o) const {
    // Bitwise, so that a NaN field reads as unchanged instead of rebuilding every step.
    return kind == o.kind && trigger == o.trigger && revision == o.revision && std::memcmp(p, o.p, sizeof p) == 0;
  }
};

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
};

}  // namespace engine
