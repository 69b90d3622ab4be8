#pragma once
// Private to engine/physics: bodies and colliders in Bullet, kept in step with their components.
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletAdapter.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
struct PhysicsWorldImpl;

// Bullet's islands sleep after kSleepTime seconds below both speeds.
inline constexpr float kSleepLinear = 0.1f;   // metres per second
inline constexpr float kSleepAngular = 0.1f;  // radians per second
inline constexpr float kSleepTime = 1.0f;     // seconds

/// The world's bodies and colliders: which body owns which collider, their Bullet objects and
/// compounds, the fields and poses carried into Bullet before a step (teleports, kinematic drive)
/// and the poses written back after it.
class BodySync {
 public:
  /// True when no body or collider is registered.
  bool empty() const { return bodies_.empty() && colliders_.empty(); }
  explicit BodySync(PhysicsWorldImpl& world) : world_(world) {}

  /// Bodies in registration order.
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }

  /// Puts an enabled collider into Bullet: into its body's compound, or as an object of its own.
  void AddCollider(Collider* c);
  /// Takes a collider out of Bullet (its body's compound is rebuilt at once).
  void RemoveCollider(Collider* c);
  /// Puts an enabled body into Bullet; the colliders below it join it.
  void AddBody(Rigidbody* b);
  /// Takes a body out of Bullet; its colliders become static or join an outer body.
  void RemoveBody(Rigidbody* b);

  /// The nearest body of this world on start or an ancestor, or null.
  Rigidbody* BodyAbove(const GameObject* start) const;

  /// Brings Bullet's body in line with the component's fields; each change is applied once.
  void ApplyFields(Rigidbody* b);
  /// Rebuilds the compounds of bodies whose colliders came or went.
  void SyncTopology();
  /// Carries shape, field, layer and pose changes into Bullet before a step.
  void SyncBeforeStep();
  /// Writes the poses of dynamic bodies back to their objects after a step.
  void WriteBack();
  /// Velocity of c's body at the start of the last step, metres per second (zero when static).
  Vector3 PreVelocity(const Collider* c) const;

  /// Sets every body's gravity, metres per second squared, and wakes it.
  void ApplyGravity(const Vector3& g);
  /// Filters every cached pair anew (the layer matrix changed).
  void ReaddAll();
  /// Detaches every body and collider from the world (it is going away).
  void DetachAll();

 private:
  Rigidbody* FindOwner(const Collider* c) const;
  void Home(Collider* c);
  void Unhome(Collider* c);
  void Rehome(Collider* c);
  btTransform BodyTransform(const Rigidbody* b, const Vector3& p, const Quaternion& q) const;
  void RelativePose(const Rigidbody* b, const Collider* c, Vector3* pos, Quaternion* rot) const;
  void RebuildBody(Rigidbody* b);
  btVector3 Inertia(const Rigidbody* b) const;
  void WakeTouching(const btCollisionObject* obj);
  void UpdateLayer(btCollisionObject* obj, Proxy& proxy, int layer);
  void Readd(btCollisionObject* obj);
  void SyncChildShapes();
  void SyncBody(Rigidbody* b);
  void SyncOwnObjects();
  void SyncOwnObject(Collider* c);
  struct Registered;
  void CacheState(Registered& r);
  void RefreshChecks();

  PhysicsWorldImpl& world_;
  std::vector<Rigidbody*> bodies_;    // registration order
  // A registered collider with the objects its per-step check reads, held side by side so that those
  // reads need not wait for one another, and copies of the state that check compares with.
  enum class Check : uint8_t {
    None,    // a child of a body's compound: checked with its body
    Always,  // no object of its own (its shape could not be built): described anew every step
    Fields,  // an object of its own: looked at when moved or when its fields or layer differ
  };
  struct Registered {
    Collider* collider;
    ColliderState* state;
    const Transform* transform;
    const GameObject* object;
    Check check = Check::Always;
    bool watched = false;  // its transform is in changes_, so moved says whether its pose or layer may differ
    bool moved = true;     // listed by changes_ since its last look
    int layer = 0;         // state->proxy.layer
    ShapeDesc desc;        // state->desc
  };
  std::vector<Registered> colliders_;  // registration order
  // Transforms of colliders with objects of their own, listed when moved or given a new layer: a step
  // where none of them changed reads none of their transforms, states or objects.
  TransformChangeList changes_;
  std::vector<Transform*> moved_;  // the last step's take from changes_, kept for its capacity
  bool stale_ = true;              // a collider was homed again since the copies were made
};

}  // namespace engine
