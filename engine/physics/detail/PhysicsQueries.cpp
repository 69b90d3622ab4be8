/*
 * Answers ray casts and overlap tests by handing Bullet callbacks that share one QueryScope. The
 * scope is asked twice: coarsely for a broadphase proxy, before any shape is tested, and then for
 * the exact collider that a hit resolves to. Raycast and RaycastAll walk the whole world through
 * CastQueryRay, while RaycastEach collects candidates for all its rays in one box query and tests
 * each ray against that list. The public queries bring body compounds up to date before touching
 * Bullet, because a hit's child index is turned into a collider through them.
 */
#include "engine/physics/detail/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Needs a hit with a collider. Distance is the ray's length times the fraction: a 20 m ray hit at
// fraction 0.25 gives 5 m.
RaycastHit ToRaycastHit(const RayCast& ray, const RayCast::Hit& h) {
  RaycastHit hit;
  hit.point = FromBt(ray.from.lerp(ray.to, h.fraction));
  hit.normal = FromBt(h.normal.normalized());
  hit.distance = float((ray.to - ray.from).length() * h.fraction);
  hit.collider = h.collider;
  hit.rigidbody = h.collider->attached_rigidbody();
  return hit;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryScope scope;
  const btCollisionObject* query = nullptr;
  std::vector<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return scope.MayPass(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points of shapes that are near but still apart, with a positive
    // distance; only touching or penetrating ones count as overlap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the query object on either side, so the other one is found by comparison.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
    Collider* c = ResolveCollider(other);
    // A pair can yield several contact points and a body several children, so each collider is
    // kept once, in the order first found.
    if (scope.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

// The cull of btCollisionWorld::rayTest's broadphase walk for one ray, set up as its single-ray
// callback sets it up, so that an entry is tested exactly when that walk would reach it (a leaf it
// reaches has every enclosing node's volume met as well).
struct BroadphaseRay {
  btVector3 from, inverse;
  unsigned int signs[3];
  btScalar lambda_max;
  BroadphaseRay(const btVector3& f, const btVector3& t) : from(f) {
    btVector3 dir = t - f;
    dir.normalize();
    for (int k = 0; k < 3; ++k) {
      // An axis the ray does not move along gets a huge inverse instead of a division by zero. A
      // ray from the origin to (0, 0, -8) has signs 0, 0, 1 and lambda_max 8.
      inverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
      signs[k] = inverse[k] < 0.0;
    }
    lambda_max = dir.dot(t - f);
  }
  bool Meets(const btDbvtVolume& volume) const {
    const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambda_max);
  }
};

}  // namespace

// The downcast holds only while the broadphase is Bullet's btDbvtBroadphase. The leaf's volume is
// copied rather than the proxy's own bounds, since the leaf may be larger and is what the tree
// walk tests.
bool BroadphaseEntries::process(const btBroadphaseProxy* proxy) {
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (scope.MayPass(proxy) && scope.MayReport(object))
    found.push_back({object, static_cast<const btDbvtProxy*>(proxy)->leaf->volume});
  return true;
}

// Looks inside compounds, which MayPass lets through unseen. One accepted child is enough, and a
// compound without children reports nothing.
bool QueryScope::MayReport(const btCollisionObject* object) const {
  const Proxy* proxy = ProxyOf(object);
  if (!proxy) return false;
  if (proxy->collider) return Accepts(proxy->collider);
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return Accepts(ShapeCollider(shape));
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    if (Accepts(ShapeCollider(compound->getChildShape(i)))) return true;
  return false;
}

bool QueryScope::Excludes(const Rigidbody* b) const {
  // A static collider has no owner. Without this return, a null exclude_body would match it and
  // hide all static geometry.
  if (!b) return false;
  if (b == filter.exclude_body) return true;
  if (excluded)
    for (const Rigidbody* e : *excluded)
      if (e == b) return true;
  return false;
}

bool QueryScope::Accepts(const Collider* c) const {
  // Must come first: the owner is read through state_ below.
  if (!c || !c->state_) return false;
  if (filter.triggers == QueryTriggers::Ignore && c->is_trigger) return false;
  if (Excludes(c->state_->owner)) return false;
  const int layer = c->game_object()->layer();
  // Bit n of the mask stands for layer n: mask 8 accepts layer 3 alone.
  if (!((filter.layer_mask >> layer) & 1u)) return false;
  // A negative matrix_layer turns the matrix test off, and layers is not read then.
  if (filter.matrix_layer >= 0 && !layers->Collides(filter.matrix_layer, layer)) return false;
  return true;
}

// A true here is provisional, as addSingleResult still puts the collider to Accepts.
bool QueryScope::MayPass(const btBroadphaseProxy* bp) const {
  const Proxy* proxy = ProxyOf(bp);
  if (!proxy) return false;
  if (Excludes(proxy->body)) return false;
  if (proxy->collider) return Accepts(proxy->collider);
  return true;  // a body's compound: its children are checked one by one
}

btScalar RayCast::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) {
  Hit hit;
  hit.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  hit.collider = ResolveCollider(r.m_collisionObject, hit.child);
  // Returning the unchanged fraction keeps the ray at its present length, so a rejected collider
  // does not hide an accepted one behind it.
  if (!scope.Accepts(hit.collider)) return m_closestHitFraction;
  hit.fraction = r.m_hitFraction;
  hit.object = r.m_collisionObject;
  hit.normal = normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  m_collisionObject = r.m_collisionObject;
  if (all) {
    hits.push_back(hit);
    // The ray is not shortened, so hits farther away are still reported.
    return m_closestHitFraction;
  }
  // Shortens the ray to this hit: after one at 0.6 and one at 0.3, something at 0.5 is no longer
  // reported.
  m_closestHitFraction = r.m_hitFraction;
  nearest = hit;
  return r.m_hitFraction;
}

bool PhysicsQueries::QueryReach(const Vector3& direction, float max_distance, Vector3* reach) {
  const Vector3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones. The length of direction has no effect: (0, -5, 0) with 10 m reaches (0, -10, 0), and an
  // infinite distance is cut to 1e6 m.
  if (dir == Vector3{} || !(max_distance > 0)) return false;
  *reach = dir * std::min(max_distance, 1e6f);
  return true;
}

// Shared by Raycast and RaycastAll: false when the ray has no direction or no length.
bool PhysicsQueries::CastQueryRay(const Vector3& origin, const Vector3& direction, float max_distance, RayCast* ray) {
  Vector3 reach;
  if (!QueryReach(direction, max_distance, &reach)) return false;
  // Must precede the cast, or child indices could refer to outdated compounds.
  impl_.bodies.SyncTopology();
  ray->from = ToBt(origin);
  ray->to = ToBt(origin + reach);
  Cast(*ray);
  return true;
}

bool PhysicsQueries::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
                             const QueryFilter& filter) {
  RayCast ray;
  ray.scope = Scope(filter);
  if (!CastQueryRay(origin, direction, max_distance, &ray) || !ray.nearest.collider) return false;
  // On a miss the caller's hit is left untouched.
  if (hit) *hit = ToRaycastHit(ray, ray.nearest);
  return true;
}

void PhysicsQueries::RaycastEach(std::span<const Vector3> origins, const Vector3& direction, float max_distance,
                                 std::span<bool> hits, const QueryFilter& filter) {
  if (hits.size() != origins.size())
    throw std::invalid_argument("RaycastEach: " + std::to_string(hits.size()) + " answers for " +
                                std::to_string(origins.size()) + " rays");
  // Cleared first, so the early returns and skipped origins below leave a valid "no hit".
  std::fill(hits.begin(), hits.end(), false);
  Vector3 reach;
  if (origins.empty() || !QueryReach(direction, max_distance, &reach)) return;
  // Every ray lies in the origins' box joined with that box moved by the reach (the sums round
  // the same way for the corner as for each end). A ray from a point that is not finite meets no
  // volume of the broadphase's walk, so it needs no place in the box.
  const auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  Vector3 lo{}, hi{};
  bool any = false;
  for (const Vector3& o : origins) {
    if (!finite(o)) continue;
    lo = any ? Vector3::Min(lo, o) : o;
    hi = any ? Vector3::Max(hi, o) : o;
    any = true;
  }
  if (!any) return;
  // Origins (0, 2, 0) and (4, 2, 0) with reach (0, -10, 0) give the box (0, -8, 0) to (4, 2, 0).
  const BroadphaseEntries entries = Entries(Vector3::Min(lo, lo + reach), Vector3::Max(hi, hi + reach), filter);
  if (entries.found.empty()) return;
  for (size_t i = 0; i < origins.size(); ++i) {
    if (!finite(origins[i])) continue;
    RayCast ray;
    ray.scope = entries.scope;
    ray.from = ToBt(origins[i]);
    ray.to = ToBt(origins[i] + reach);
    const BroadphaseRay walk(ray.from, ray.to);
    btTransform from_pose = btTransform::getIdentity(), to_pose = btTransform::getIdentity();
    from_pose.setOrigin(ray.from);
    to_pose.setOrigin(ray.to);
    for (const BroadphaseEntries::Entry& e : entries.found) {
      // Repeats the cull of Bullet's own walk, so that the answer agrees with Raycast's; the
      // shared box alone would admit objects this ray never comes near.
      if (!walk.Meets(e.volume)) continue;
      btCollisionWorld::rayTestSingle(from_pose, to_pose, e.object, e.object->getCollisionShape(),
                                      e.object->getWorldTransform(), ray);
      // Only yes or no is wanted, so the first accepted hit ends the search even if another is
      // nearer.
      if (ray.nearest.collider) {
        hits[i] = true;
        break;
      }
    }
  }
}

// Compares bounding volumes, not shapes: true means a hit is possible, false that there is none to
// find.
bool PhysicsQueries::MayHitWithin(const Vector3& min, const Vector3& max, const QueryFilter& filter) {
  return !Entries(min, max, filter).found.empty();
}

BroadphaseEntries PhysicsQueries::Entries(const Vector3& min, const Vector3& max, const QueryFilter& filter) {
  impl_.bodies.SyncTopology();
  // A ray's broadphase walk meets only volumes that overlap the ray's own bounds, but for rounding in
  // its slab test, which the margin covers many times over.
  const float far = std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(min.z), std::fabs(max.x),
                              std::fabs(max.y), std::fabs(max.z)});
  // Grows with the coordinates, as float rounding does: 0.01 m near the origin, 0.02 m at 1000 m.
  const btScalar m = btScalar(0.01f + 1e-5f * far);
  const btVector3 margin(m, m, m);
  BroadphaseEntries entries(Scope(filter));
  impl_.broadphase->aabbTest(ToBt(min) - margin, ToBt(max) + margin, entries);
  return entries;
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
  // Bullet's order is not by distance. The stable sort keeps that order among equal distances.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> PhysicsQueries::Overlap(btCollisionShape& shape, const btTransform& pose,
                                               const QueryFilter& filter) {
  impl_.bodies.SyncTopology();
  // A temporary object that is never added to the world; it and the shape need to live only until
  // contactTest returns.
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(pose);
  OverlapCallback cb;
  cb.scope = Scope(filter);
  cb.query = &query;
  world_.contactTest(&query, cb);
  // A member of a local is not moved implicitly on return, so without std::move the vector would
  // be copied.
  return std::move(cb.found);
}

std::vector<Collider*> PhysicsQueries::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
  // A negative radius becomes zero, leaving a point.
  btSphereShape shape(std::max(radius, 0.0f));
  return Overlap(shape, MakeTransform(center, Quaternion::Identity()), filter);
}

std::vector<Collider*> PhysicsQueries::OverlapBox(const Vector3& center, const Vector3& half_extents,
                                                  const Quaternion& rotation, const QueryFilter& filter) {
  // Signs are dropped: (-1, 2, 0.5) acts as (1, 2, 0.5).
  btBoxShape shape(btVector3(std::fabs(half_extents.x), std::fabs(half_extents.y), std::fabs(half_extents.z)));
  // Bullet's default margin would round the box's edges in convex tests.
  shape.setMargin(0);
  return Overlap(shape, MakeTransform(center, rotation), filter);
}

}  // namespace engine
