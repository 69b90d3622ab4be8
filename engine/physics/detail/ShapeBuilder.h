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
};

// Inline: every step describes every collider to notice changes.
inline ShapeDesc ShapeBuilder::Describe(const Collider& c) { return Describe(c, c.transform()->lossy_scale()); }

inline ShapeDesc ShapeBuilder::Describe(const Collider& c, const Vector3& scale) {
  ShapeDesc s;
  const Collider::Kind kind = c.state_ && c.state_->desc.kind >= 0 ? Collider::Kind(c.state_->desc.kind) : c.kind();
  s.kind = int(kind);
  s.trigger = c.is_trigger;
  s.scale = scale;
  switch (kind) {
    case Collider::Kind::Box:
      s.size = static_cast<const BoxCollider&>(c).size;
      break;
    case Collider::Kind::Sphere:
      s.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case Collider::Kind::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      s.radius = k.radius;
      s.height = k.height;
      s.direction = k.direction;
      break;
    }
    case Collider::Kind::Mesh:
      s.revision = static_cast<const MeshCollider&>(c).revision_;
      break;
  }
  return s;
}


}  // namespace engine
