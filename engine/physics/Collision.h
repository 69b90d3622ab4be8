#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a touch between two colliders, as seen from one side.
struct ContactPoint {
  /// World point, metres (midway between the two surfaces).
  Vector3 point;
  /// Unit world normal pointing from the other collider towards this side's collider.
  Vector3 normal;
  /// Signed gap between the surfaces, metres; negative when they overlap.
  float separation = 0;
  /// This side's collider.
  Collider* this_collider = nullptr;
  /// The other side's collider.
  Collider* other_collider = nullptr;
};

/// A touch between two non-trigger colliders, as seen from one side; the fields name the other side.
struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// The other body's object, else the other collider's object.
  GameObject* game_object = nullptr;
  /// Velocity of the other body minus this side's body at the start of the step, metres per second.
  Vector3 relative_velocity;
  /// Impulse the solver applied along the normals in this step, newton seconds, towards this side.
  Vector3 impulse;
  /// Contact points of this step, at least one.
  std::vector<ContactPoint> contacts;
};

/// Components that want touch and trigger events inherit this next to Component. Events go to the
/// collider's object and, when different, to its body's object; only enabled components get them.
class CollisionReceiver {
 public:
  virtual ~CollisionReceiver() = default;
  /// First step in which two colliders touch.
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  /// Every later step in which they still touch.
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  /// First step in which they no longer touch (contacts is empty).
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
  /// First step in which a collider overlaps a trigger (or a trigger overlaps a collider).
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  /// Every later step of the overlap.
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  /// First step after the overlap ended.
  virtual void OnTriggerExit(Collider* other) { (void)other; }
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// A ray or query hit.
struct RaycastHit {
  /// World point where the ray met the surface, metres.
  Vector3 point;
  /// Unit world surface normal at the point.
  Vector3 normal;
  /// Distance from the ray's origin, metres.
  float distance = 0;
  /// The collider hit.
  Collider* collider = nullptr;
  /// Its body, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
};

}  // namespace engine
