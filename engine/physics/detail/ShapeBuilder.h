#pragma once
// Private to engine/physics: from a collider's fields to its Bullet shape.
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletAdapter.h"
#include "engine/physics/Collider.h"

namespace engine {

/// Describes colliders' shapes and builds the Bullet leaf shapes from those descriptions.
class ShapeBuilder {
 public:
  /// The shape of c at its transform's current world scale.
  static ShapeDesc Describe(const Collider& c);
  /// The shape of c at the given world scale (the scale its pose was last taken with, or a new one).
  static ShapeDesc Describe(const Collider& c, const Vector3& scale);
  /// Builds c's leaf shape into its state from a fresh description; a mesh with bad triangles is
  /// logged naming its object and leaves the state invalid.
  static void Build(Collider& c);
  /// Whether c's fields still give desc (a description c was built from) at desc's scale: the same
  /// answer as Describe(c, desc.scale) == desc, without making a description.
  static bool Unchanged(const Collider& c, const ShapeDesc& desc);

 private:
  // Calls f(collider's field, description's field) for every field that shapes a collider of kind.
  template <class D, class F>
  static void EachShapeField(const Collider& c, Collider::Kind kind, D& desc, F&& f);
};

// Inline: every step describes or checks every collider to notice changes.
inline ShapeDesc ShapeBuilder::Describe(const Collider& c) { return Describe(c, c.transform()->lossy_scale()); }

template <class D, class F>
inline void ShapeBuilder::EachShapeField(const Collider& c, Collider::Kind kind, D& desc, F&& f) {
  switch (kind) {
    case Collider::Kind::Box:
      f(static_cast<const BoxCollider&>(c).size, desc.size);
      break;
    case Collider::Kind::Sphere:
      f(static_cast<const SphereCollider&>(c).radius, desc.radius);
      break;
    case Collider::Kind::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      f(k.radius, desc.radius);
      f(k.height, desc.height);
      f(k.direction, desc.direction);
      break;
    }
    case Collider::Kind::Mesh:
      f(static_cast<const MeshCollider&>(c).revision_, desc.revision);
      break;
  }
}

inline ShapeDesc ShapeBuilder::Describe(const Collider& c, const Vector3& scale) {
  ShapeDesc s;
  const Collider::Kind kind = c.state_ && c.state_->desc.kind >= 0 ? Collider::Kind(c.state_->desc.kind) : c.kind();
  s.kind = int(kind);
  s.trigger = c.is_trigger;
  s.scale = scale;
  EachShapeField(c, kind, s, [](const auto& field, auto& described) { described = field; });
  return s;
}

inline bool ShapeBuilder::Unchanged(const Collider& c, const ShapeDesc& desc) {
  // The fields of other kinds are zero in both: only the trigger flag and this kind's fields can differ.
  if (c.is_trigger != desc.trigger) return false;
  bool same = true;
  EachShapeField(c, Collider::Kind(desc.kind), desc, [&](const auto& field, const auto& described) {
    same = same && SameBits(field, described);
  });
  return same;
}

}  // namespace engine
