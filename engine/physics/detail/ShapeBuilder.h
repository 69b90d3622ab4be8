#pragma once
// Private to engine/physics: from a collider's fields to its Bullet shape.
#include "engine/math/Vector.h"
#include "engine/physics/BulletAdapter.h"

namespace engine {

class Collider;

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

}  // namespace engine
