/*
 * Builds the Bullet leaf shape for one collider and stores it in that collider's state. Build
 * takes a fresh description, drops the old shape, then picks a builder by kind. Boxes, spheres and
 * capsules come back as new shapes, while a mesh also fills arrays in the state that its shape
 * keeps reading. The state counts as valid only once a shape exists and points back to its
 * collider.
 */
#include "engine/physics/detail/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

std::unique_ptr<btCollisionShape> BoxShape(const ShapeDesc& d, const Vector3& scale) {
  const btVector3 half(std::fabs(d.size.x) * scale.x * 0.5f, std::fabs(d.size.y) * scale.y * 0.5f,
                       std::fabs(d.size.z) * scale.z * 0.5f);
  // The margin is a fifth of the smallest half extent, kept within 0.001 and 0.04: a box 0.1 thick
  // has a half extent of 0.05 and gets 0.01.
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps a rounding margin inside the box; thin boxes need a thinner one.
  shape->setMargin(std::max(btScalar(0.001), std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2))));
  return shape;
}

std::unique_ptr<btCollisionShape> SphereShape(const ShapeDesc& d, const Vector3& scale) {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
  return std::make_unique<btSphereShape>(std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z}));
}

std::unique_ptr<btCollisionShape> CapsuleShape(const ShapeDesc& d, const Vector3& scale) {
  const int axis = std::clamp<int>(d.direction, 0, 2);
  const float along = scale[axis];
  const float across = axis == 0 ? MaxAbs(scale.y, scale.z) : (axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y));
  const float r = std::fabs(d.radius) * across;
  // Height includes both caps, but Bullet wants only the cylinder between them: height 2 and
  // radius 0.5 leave 1, and height 0.8 leaves 0, a plain sphere.
  const float cyl = std::max(0.0f, std::fabs(d.height) * along - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
  if (axis == 1) return std::make_unique<btCapsuleShape>(r, cyl);
  return std::make_unique<btCapsuleShapeZ>(r, cyl);
}

// Fills the state's mesh arrays; false (logged) when the triangles do not index the vertices.
bool MeshShape(const MeshCollider& m, ColliderState& st) {
  const std::string where = "MeshCollider on '" + m.game_object()->Path() + "'";
  if (m.triangles.empty() || m.triangles.size() % 3 != 0) {
    Log::Error(where + ": triangles holds " + std::to_string(m.triangles.size()) +
               " indices, not a positive multiple of 3");
    return false;
  }
  for (size_t i = 0; i < m.triangles.size(); ++i)
    if (m.triangles[i] < 0 || size_t(m.triangles[i]) >= m.vertices.size()) {
      Log::Error(where + ": triangles[" + std::to_string(i) + "] = " + std::to_string(m.triangles[i]) +
                 " is outside the " + std::to_string(m.vertices.size()) + " vertices");
      return false;
    }
  // Scale is baked into the vertices: the mesh is static, so it is built rarely.
  const Vector3 s = st.desc.scale;
  // The signed scale is used here, so a negative axis mirrors the mesh.
  st.mesh_vertices.clear();
  for (const Vector3& v : m.vertices) {
    st.mesh_vertices.push_back(v.x * s.x);
    st.mesh_vertices.push_back(v.y * s.y);
    st.mesh_vertices.push_back(v.z * s.z);
  }
  st.mesh_indices.assign(m.triangles.begin(), m.triangles.end());
  // Bullet keeps pointers into these two arrays and copies nothing, so they must not be resized
  // while the shape lives.
  st.mesh = std::make_unique<btTriangleIndexVertexArray>(
      int(st.mesh_indices.size() / 3), st.mesh_indices.data(), int(3 * sizeof(int)), int(m.vertices.size()),
      st.mesh_vertices.data(), int(3 * sizeof(btScalar)));
  st.shape = std::make_unique<btBvhTriangleMeshShape>(st.mesh.get(), true);
  return true;
}

}  // namespace

void ShapeBuilder::Build(Collider& c) {
  ColliderState& st = *c.state_;
  st.desc = Describe(c);
  // The shape goes before the mesh because a mesh shape holds a raw pointer to it.
  st.shape.reset();
  st.mesh.reset();
  st.valid = false;
  const Vector3 scale(std::fabs(st.desc.scale.x), std::fabs(st.desc.scale.y), std::fabs(st.desc.scale.z));
  switch (c.kind()) {
    case Collider::Kind::Box: st.shape = BoxShape(st.desc, scale); break;
    case Collider::Kind::Sphere: st.shape = SphereShape(st.desc, scale); break;
    case Collider::Kind::Capsule: st.shape = CapsuleShape(st.desc, scale); break;
    case Collider::Kind::Mesh:
      // Returning here leaves valid false and the shape null.
      if (!MeshShape(static_cast<const MeshCollider&>(c), st)) return;
      break;
  }
  st.shape->setUserPointer(&c);
  st.valid = true;
}

}  // namespace engine
