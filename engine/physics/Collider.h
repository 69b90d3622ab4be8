#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderState;

/// A collision shape on a scene object. It belongs to the nearest enabled Rigidbody on its object or
/// an ancestor (moving with it), else it is static. Sizes are in the object's local units and follow
/// its world scale. Field changes take effect at the next physics step.
class Collider : public Component {
 public:
  ~Collider() override;
  /// Triggers report overlaps and never push.
  bool is_trigger = false;
  /// Shape centre in the object's local space, metres.
  Vector3 center;
  /// Coulomb friction coefficient, 0 and up; two touching colliders use the average.
  float friction = 0.6f;
  /// Restitution 0..1; two touching colliders use the average.
  float bounciness = 0.0f;

  /// The body this collider belongs to, or null when static (or not in a physics world).
  Rigidbody* attached_rigidbody() const;
  /// The point on or in this collider nearest to a world point (the point itself when inside), metres.
  Vector3 ClosestPoint(const Vector3& world_point) const;

  /// Shape kinds, for the physics world.
  enum class Kind { Box, Sphere, Capsule, Mesh };
  /// The shape kind.
  virtual Kind kind() const = 0;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  Collider();
  void OnEnable() override;
  void OnDisable() override;
  /// The nearest point in the shape's own frame (centre at the origin, world-scaled dimensions).
  virtual Vector3 ClosestLocal(const Vector3& p, const Vector3& scale) const = 0;

 private:
  friend class BodySync;
  friend class ContactEvents;
  friend class ShapeBuilder;
  friend struct QueryScope;
  std::unique_ptr<ColliderState> state_;
  PhysicsWorld* world_ = nullptr;
};

/// A box.
class BoxCollider final : public Collider {
 public:
  /// Full edge lengths, metres.
  Vector3 size = Vector3::One();
  /// The shape kind.
  Kind kind() const override { return Kind::Box; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  Vector3 ClosestLocal(const Vector3& p, const Vector3& scale) const override;
};

/// A sphere; its radius scales with the largest axis of the world scale.
class SphereCollider final : public Collider {
 public:
  /// Radius, metres.
  float radius = 0.5f;
  /// The shape kind.
  Kind kind() const override { return Kind::Sphere; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  Vector3 ClosestLocal(const Vector3& p, const Vector3& scale) const override;
};

/// A capsule along one local axis.
class CapsuleCollider final : public Collider {
 public:
  /// Radius of the caps, metres.
  float radius = 0.5f;
  /// Full length including both caps, metres (never less than two radii).
  float height = 2.0f;
  /// The local axis: 0 = X, 1 = Y, 2 = Z.
  int32_t direction = 1;
  /// The shape kind.
  Kind kind() const override { return Kind::Capsule; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  Vector3 ClosestLocal(const Vector3& p, const Vector3& scale) const override;
};

/// A static triangle mesh (ground, ramps). On an object under a body it is ignored with an error.
/// Changes of its vertices take effect after Rebuild().
class MeshCollider final : public Collider {
 public:
  /// Vertices in the object's local space, metres.
  std::vector<Vector3> vertices;
  /// Three vertex indices per triangle.
  std::vector<int32_t> triangles;
  /// The shape kind.
  Kind kind() const override { return Kind::Mesh; }
  /// Rebuilds the shape from vertices and triangles at the next step.
  void Rebuild();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  Vector3 ClosestLocal(const Vector3& p, const Vector3& scale) const override;

 private:
  friend class ShapeBuilder;
  uint32_t revision_ = 0;
};

}  // namespace engine
