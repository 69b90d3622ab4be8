/*
 * Answers ray casts and shape overlaps against the Bullet world under one set of filter rules.
 * QueryScope applies them twice: MayPass turns objects away before Bullet tests them, and Accepts
 * judges the collider a result resolves to. Raycast and RaycastAll share CastQueryRay, the sphere
 * and box tests share Overlap, and both paths call SyncTopology before touching the world so that
 * the query sees current colliders.
 */
#include "engine/physics/detail/PhysicsQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

RaycastHit ToRaycastHit(const RayCast& ray, const RayCast::Hit& h) {
  RaycastHit hit;
  hit.point = FromBt(ray.from.lerp(ray.to, h.fraction));
  hit.normal = FromBt(h.normal.normalized());
  // The fraction runs along the whole ray: 0.25 of a ray 10 long is a distance of 2.5. The
  // collider must not be null, as its body is read below.
  hit.distance = float((ray.to - ray.from).length() * h.fraction);
  hit.collider = h.collider;
  hit.rigidbody = h.collider->attached_rigidbody();
  return hit;
}

// Collects each accepted collider once, although Bullet may report several contact points for it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryScope scope;
  const btCollisionObject* query = nullptr;
  std::vector<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return scope.MayPass(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet can also report points that are still apart; exact touching, at distance 0, counts as
    // overlap.
    if (cp.getDistance() > 0) return 0;
    // The query object may arrive as either wrapper, so the other one is picked by comparison.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
    Collider* c = ResolveCollider(other);
    if (scope.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

}  // namespace

bool QueryScope::Excludes(const Rigidbody* b) const {
  // A collider without a body is never excluded, even though an unset exclude_body would compare
  // equal to null.
  if (!b) return false;
  if (b == filter.exclude_body) return true;
  if (excluded)
    for (const Rigidbody* e : *excluded)
      if (e == b) return true;
  return false;
}

bool QueryScope::Accepts(const Collider* c) const {
  if (!c || !c->state_) return false;
  if (filter.triggers == QueryTriggers::Ignore && c->is_trigger) return false;
  if (Excludes(c->state_->owner)) return false;
  const int layer = c->game_object()->layer();
  // Layer 3 passes a mask of binary 1000, since shifting right by 3 leaves 1 in the lowest bit.
  if (!((filter.layer_mask >> layer) & 1u)) return false;
  // A negative matrix_layer skips the layer matrix and leaves only the mask.
  if (filter.matrix_layer >= 0 && !layers->Collides(filter.matrix_layer, layer)) return false;
  return true;
}

bool QueryScope::MayPass(const btBroadphaseProxy* bp) const {
  const Proxy* proxy = ProxyOf(bp);
  if (!proxy) return false;
  if (Excludes(proxy->body)) return false;
  // A proxy with its own collider can be judged in full already at this stage.
  if (proxy->collider) return Accepts(proxy->collider);
  return true;  // a body's compound: its children are checked one by one
}

btScalar RayCast::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) {
  Hit hit;
  hit.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  hit.collider = ResolveCollider(r.m_collisionObject, hit.child);
  // Returning the unchanged fraction ignores this hit without shortening the ray, so an accepted
  // collider behind it can still be found.
  if (!scope.Accepts(hit.collider)) return m_closestHitFraction;
  hit.fraction = r.m_hitFraction;
  hit.object = r.m_collisionObject;
  // A local normal is a direction, so only the object's rotation is applied, not its position.
  hit.normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  m_collisionObject = r.m_collisionObject;
  if (all) {
    hits.push_back(hit);
    // The fraction stays at its starting value, so Bullet goes on reporting farther hits.
    return m_closestHitFraction;
  }
  m_closestHitFraction = r.m_hitFraction;
  nearest = hit;
  // Shortens the ray to this hit; what Bullet reports afterwards is no farther, so the last
  // accepted hit is the nearest.
  return r.m_hitFraction;
}

// Shared by Raycast and RaycastAll: false when the ray has no direction or no length.
bool PhysicsQueries::CastQueryRay(const Vector3& origin, const Vector3& direction, float max_distance, RayCast* ray) {
  const Vector3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (dir == Vector3{} || !(max_distance > 0)) return false;
  impl_.bodies.SyncTopology();
  ray->from = ToBt(origin);
  // The cap keeps the end point finite when max_distance is infinite.
  ray->to = ToBt(origin + dir * std::min(max_distance, 1e6f));
  Cast(*ray);
  return true;
}

bool PhysicsQueries::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
                             const QueryFilter& filter) {
  RayCast ray;
  ray.scope = Scope(filter);
  // True from CastQueryRay means only that a ray was cast; whether it hit shows in
  // nearest.collider.
  if (!CastQueryRay(origin, direction, max_distance, &ray) || !ray.nearest.collider) return false;
  if (hit) *hit = ToRaycastHit(ray, ray.nearest);
  return true;
}

std::vector<RaycastHit> PhysicsQueries::RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                                   const QueryFilter& filter) {
  RayCast ray;
  ray.scope = Scope(filter);
  ray.all = true;
  if (!CastQueryRay(origin, direction, max_distance, &ray)) return {};
  std::vector<RaycastHit> out;
  out.reserve(ray.hits.size());
  for (const RayCast::Hit& h : ray.hits) out.push_back(ToRaycastHit(ray, h));
  // Bullet's order does not follow distance. The stable sort leaves equally distant hits in the
  // order they were reported.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsQueries::Overlap(btCollisionShape& shape, const btTransform& pose,
                                               const QueryFilter& filter) {
  impl_.bodies.SyncTopology();
  // Lives only for this call and is never added to the world, so other queries cannot find it.
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(pose);
  OverlapCallback cb;
  cb.scope = Scope(filter);
  cb.query = &query;
  world_.contactTest(&query, cb);
  // found is a member of a local, which is not moved implicitly on return.
  return std::move(cb.found);
}

std::vector<Collider*> PhysicsQueries::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
  // A negative radius becomes 0, which tests a single point.
  btSphereShape shape(std::max(radius, 0.0f));
  return Overlap(shape, MakeTransform(center, Quaternion::Identity()), filter);
}

std::vector<Collider*> PhysicsQueries::OverlapBox(const Vector3& center, const Vector3& half_extents,
                                                  const Quaternion& rotation, const QueryFilter& filter) {
  // Extents given with a negative sign describe the same box.
  btBoxShape shape(btVector3(std::fabs(half_extents.x), std::fabs(half_extents.y), std::fabs(half_extents.z)));
  shape.setMargin(0);
  return Overlap(shape, MakeTransform(center, rotation), filter);
}

}  // namespace engine
