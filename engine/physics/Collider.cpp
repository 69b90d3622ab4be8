/*
 * Registers colliders with their physics world and answers nearest-point queries from the
 * component's current fields and transform. Enabling adds the collider to the world's body
 * bookkeeping; disabling or destroying it takes it out. ClosestPoint carries a world point into
 * the shape's frame, lets the virtual ClosestLocal of the concrete shape solve it there, and
 * carries the answer back.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = ab.SqrMagnitude();
  // A segment of zero length falls back to a, as a capsule without a straight part needs.
  const float t = len2 > 0 ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // Tests the corner and edge regions in turn and returns at the first match; what remains
  // projects onto the face.
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4 and d3 is -12, so the point lies
  // 4/16 along ab, at (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // va, vb and vc are unnormalised barycentric weights; dividing by their sum makes them add up to
  // 1.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

Collider::Collider() = default;

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->impl_->bodies.AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->impl_->bodies.RemoveCollider(this);
}

// Defined here because the header only forward-declares ColliderState, which unique_ptr must see
// whole to delete.
Collider::~Collider() {
  if (world_) world_->impl_->bodies.RemoveCollider(this);
}

Rigidbody* Collider::attached_rigidbody() const { return state_ ? state_->owner : nullptr; }

Vector3 Collider::ClosestPoint(const Vector3& world_point) const {
  const Transform* t = transform();
  const Vector3 scale = t->lossy_scale();
  const Quaternion rot = t->rotation();
  const Vector3 origin = t->position() + rot * Vector3::Scale(center, scale);
  // Only rotation and translation are undone. Scale goes to ClosestLocal separately, because
  // dividing by an uneven scale would distort distances and pick the wrong nearest point.
  const Vector3 local = Quaternion::Inverse(rot) * (world_point - origin);
  return origin + rot * ClosestLocal(local, scale);
}

ParentFieldsReflected Collider::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_trigger);
  DOCKRUN_FIELD(v, center);
  DOCKRUN_FIELD(v, friction);
  DOCKRUN_FIELD(v, bounciness);
  return parents;
}

Vector3 BoxCollider::ClosestLocal(const Vector3& p, const Vector3& scale) const {
  // Abs keeps the half extents non-negative under a mirrored scale or negative size; std::clamp
  // requires its low bound not to exceed the high one.
  const Vector3 half = Abs(Vector3::Scale(size, scale)) * 0.5f;
  return {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y), std::clamp(p.z, -half.z, half.z)};
}

ParentFieldsReflected BoxCollider::ReflectFields(FieldVisitor& v) {
  const auto parents = Collider::ReflectFields(v);
  DOCKRUN_FIELD(v, size);
  return parents;
}

Vector3 SphereCollider::ClosestLocal(const Vector3& p, const Vector3& scale) const {
  const Vector3 s = Abs(scale);
  const float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
  const float d = p.Magnitude();
  // The inside case also covers p at the centre, where r / d would divide by zero.
  return d <= r ? p : p * (r / d);
}

ParentFieldsReflected SphereCollider::ReflectFields(FieldVisitor& v) {
  const auto parents = Collider::ReflectFields(v);
  DOCKRUN_FIELD(v, radius);
  return parents;
}

Vector3 CapsuleCollider::ClosestLocal(const Vector3& p, const Vector3& scale) const {
  // Keeps an out-of-range direction from disagreeing between the scale lookup and the choice of
  // cross axes below.
  const int axis = std::clamp<int>(direction, 0, 2);
  const Vector3 s = Abs(scale);
  const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  const float r = std::fabs(radius) * across;
  // Height includes the caps: height 2 and radius 0.5 at unit scale leave 0.5 each side of the
  // centre. A height below two radii gives 0, making the shape a sphere.
  const float half_segment = std::max(0.0f, std::fabs(height) * s[axis] * 0.5f - r);
  Vector3 a, b;
  a[axis] = -half_segment;
  b[axis] = half_segment;
  const Vector3 on_axis = ClosestOnSegment(p, a, b);
  const Vector3 off = p - on_axis;
  const float d = off.Magnitude();
  return d <= r ? p : on_axis + off * (r / d);
}

ParentFieldsReflected CapsuleCollider::ReflectFields(FieldVisitor& v) {
  const auto parents = Collider::ReflectFields(v);
  DOCKRUN_FIELD(v, radius);
  DOCKRUN_FIELD(v, height);
  DOCKRUN_FIELD(v, direction);
  return parents;
}

// Just marks the mesh as changed; the new revision makes its ShapeDesc compare unequal.
// ClosestPoint reads the arrays directly, so it sees edits even before this call.
void MeshCollider::Rebuild() { ++revision_; }

// A mesh has no inside: the nearest point on its surface.
Vector3 MeshCollider::ClosestLocal(const Vector3& p, const Vector3& scale) const {
  // Stays the answer if no triangle is usable, so an empty mesh returns the query point itself.
  Vector3 best = p;
  float best_d = std::numeric_limits<float>::infinity();
  const size_t n = vertices.size();
  // Writing the bound as i + 2 skips an incomplete last triple and avoids unsigned underflow on an
  // empty list.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int32_t ia = triangles[i], ib = triangles[i + 1], ic = triangles[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || size_t(ia) >= n || size_t(ib) >= n || size_t(ic) >= n) continue;
    const Vector3 q = ClosestOnTriangle(p, Vector3::Scale(vertices[ia], scale), Vector3::Scale(vertices[ib], scale),
                                        Vector3::Scale(vertices[ic], scale));
    const float d = (q - p).SqrMagnitude();
    // Squared distances order the same as true ones; on a tie the earlier triangle wins.
    if (d < best_d) {
      best_d = d;
      best = q;
    }
  }
  return best;
}

ParentFieldsReflected MeshCollider::ReflectFields(FieldVisitor& v) {
  const auto parents = Collider::ReflectFields(v);
  DOCKRUN_FIELD(v, vertices);
  DOCKRUN_FIELD(v, triangles);
  return parents;
}

}  // namespace engine
