#pragma once
// Private to engine/physics: ray casts and overlaps against the Bullet world.
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletAdapter.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class PhysicsLayers;
class Rigidbody;
struct PhysicsWorldImpl;

/// What a query lets through: the public filter and, for wheel rays, every body of a vehicle.
struct QueryScope {
  const PhysicsLayers* layers = nullptr;
  QueryFilter filter;
  const std::vector<const Rigidbody*>* excluded = nullptr;  // bodies skipped besides filter.exclude_body

  /// Whether colliders of b are skipped.
  bool Excludes(const Rigidbody* b) const;
  /// Whether a hit on c is reported.
  bool Accepts(const Collider* c) const;
  /// Whether Bullet should test the object behind bp at all (a body's compound: its children decide).
  bool MayPass(const btBroadphaseProxy* bp) const;
  /// Whether a ray could report a hit on object: one of its colliders is accepted.
  bool MayReport(const btCollisionObject* object) const;
};

/// The broadphase entries in a box whose colliders a query's scope could report, each with the
/// volume the broadphase culls rays by.
struct BroadphaseEntries : btBroadphaseAabbCallback {
  struct Entry {
    btCollisionObject* object;
    btDbvtVolume volume;
  };
  QueryScope scope;
  std::vector<Entry> found;
  explicit BroadphaseEntries(const QueryScope& s) : scope(s) {}
  bool process(const btBroadphaseProxy* proxy) override;
};

/// One ray through the world from `from` to `to`, keeping the nearest accepted hit, or every one.
struct RayCast : btCollisionWorld::RayResultCallback {
  struct Hit {
    btScalar fraction = 1;  // of the way from `from` to `to`
    Collider* collider = nullptr;
    const btCollisionObject* object = nullptr;
    int child = -1;               // the compound child (or mesh triangle) hit, or -1
    btVector3 normal{0, 1, 0};    // world surface normal, not normalised
  };

  QueryScope scope;
  bool all = false;
  btVector3 from{0, 0, 0}, to{0, 0, 0};
  Hit nearest;             // when not all
  std::vector<Hit> hits;   // when all, in Bullet's order

  bool needsCollision(btBroadphaseProxy* proxy) const override { return scope.MayPass(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override;
};

/// Ray casts and overlaps against Bullet's poses as of the last step plus colliders enabled since.
class PhysicsQueries {
 public:
  PhysicsQueries(PhysicsWorldImpl& impl, btCollisionWorld& world, const PhysicsLayers& layers)
      : impl_(impl), world_(world), layers_(layers) {}

  /// The scope of a public filter in this world.
  QueryScope Scope(const QueryFilter& filter) const { return QueryScope{&layers_, filter, nullptr}; }
  /// Casts ray (its scope, ends and mode set) through the world.
  void Cast(RayCast& ray) const { world_.rayTest(ray.from, ray.to, ray); }

  /// PhysicsWorld::Raycast: the nearest hit within max_distance metres.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
               const QueryFilter& filter);
  /// PhysicsWorld::RaycastEach: for each origin, whether Raycast would hit.
  void RaycastEach(std::span<const Vector3> origins, const Vector3& direction, float max_distance,
                   std::span<bool> hits, const QueryFilter& filter);
  /// PhysicsWorld::MayHitWithin: whether a query inside a box may hit what the filter accepts.
  bool MayHitWithin(const Vector3& min, const Vector3& max, const QueryFilter& filter);
  /// PhysicsWorld::RaycastAll: every hit within max_distance metres, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                     const QueryFilter& filter);
  /// PhysicsWorld::OverlapSphere: colliders overlapping a sphere (metres).
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter);
  /// PhysicsWorld::OverlapBox: colliders overlapping a box (centre and half extents in metres).
  std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& half_extents, const Quaternion& rotation,
                                    const QueryFilter& filter);

 private:
  bool CastQueryRay(const Vector3& origin, const Vector3& direction, float max_distance, RayCast* ray);
  // What a query ray reaches from its origin (its end is origin + reach); false when it has no
  // direction or no length.
  static bool QueryReach(const Vector3& direction, float max_distance, Vector3* reach);
  BroadphaseEntries Entries(const Vector3& min, const Vector3& max, const QueryFilter& filter);
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter);

  PhysicsWorldImpl& impl_;
  btCollisionWorld& world_;
  const PhysicsLayers& layers_;
};

}  // namespace engine
