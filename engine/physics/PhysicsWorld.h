#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

class AssetStore;
class FrameHooks;
struct PhysicsWorldImpl;

/// Which colliders a query sees.
struct QueryFilter {
  /// Layers to report (bit per layer).
  uint32_t layer_mask = kAllLayers;
  /// Whether triggers are reported.
  QueryTriggers triggers = QueryTriggers::Collide;
  /// Colliders of this body (triggers included) are skipped.
  const Rigidbody* exclude_body = nullptr;
  /// When 0..31, only colliders whose layer collides with this layer in the matrix are reported.
  int matrix_layer = -1;
};

/// The physics service: one Bullet world stepped once per fixed step (kFixedDeltaTime, 0.02 s) right
/// after the components' FixedUpdate (hinges and wheels first), then touch and trigger events. The
/// engine builds it before its scene world, so every physics component finds it when enabled.
class PhysicsWorld {
 public:
  /// Steps in the Simulation phase at HookOrder::kPhysicsStep; reads the data folder's
  /// physics_layers.json through store when it exists.
  PhysicsWorld(FrameHooks& hooks, AssetStore& store);
  /// Steps in the Simulation phase at HookOrder::kPhysicsStep with the given layers.
  PhysicsWorld(FrameHooks& hooks, PhysicsLayers layers);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The current engine's physics world, or null.
  static PhysicsWorld* Current();
  /// The physics world of the engine a component's world belongs to, or null.
  static PhysicsWorld* Of(const Component& component);

  /// The layer names and collision matrix.
  const PhysicsLayers& layers() const;
  /// Replaces the layers; pairs are filtered anew from the next step.
  void SetLayers(const PhysicsLayers& layers);
  /// Gravity, metres per second squared (default (0, -9.81, 0)).
  Vector3 gravity() const;
  /// Sets gravity, metres per second squared, and wakes every body.
  void SetGravity(const Vector3& g);

  /// Applies transform and field changes, hinge settings and the wheels' forces, runs one Bullet step
  /// of kFixedDeltaTime, writes body poses back and sends events. The engine calls it once per fixed step.
  void Step();
  /// Number of steps run.
  uint64_t step_count() const;

  /// The nearest hit along a ray of at most max_distance metres (direction need not be unit).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
               const QueryFilter& filter = {});
  /// For each of origins, whether Raycast from it along direction (at most max_distance metres) with
  /// filter would hit, into hits (as long as origins; std::invalid_argument otherwise): the same
  /// answers, found with one broadphase query over all the rays, so that many short parallel rays
  /// cost their narrow-phase tests against what lies in their bounds and little more.
  void RaycastEach(std::span<const Vector3> origins, const Vector3& direction, float max_distance,
                   std::span<bool> hits, const QueryFilter& filter = {});
  /// Whether a collider the filter lets a query report has its broadphase bounds overlapping the box
  /// (min and max corners, metres); false means no ray that lies within the box can hit.
  bool MayHitWithin(const Vector3& min, const Vector3& max, const QueryFilter& filter = {});
  /// Every hit along a ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                     const QueryFilter& filter = {});
  /// Colliders overlapping a sphere (centre and radius in metres), in a stable order.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter = {});
  /// Colliders overlapping a box (centre, half extents in metres, rotation), in a stable order.
  std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& half_extents,
                                    const Quaternion& rotation = Quaternion::Identity(),
                                    const QueryFilter& filter = {});

 private:
  friend class Collider;
  friend class HingeJoint;
  friend class Rigidbody;
  friend class WheelCollider;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, WheelCollider and
/// HingeJoint by name.
void RegisterPhysicsClasses();

}  // namespace engine
