#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

/// Triangles with normals and texture coordinates, in the object's own space (metres). Front faces
/// wind clockwise seen from outside, as on the platform the game was authored for.
struct Mesh {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  /// Linear vertex colours that multiply the material's colour; empty draws every vertex white.
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  /// Axis-aligned bounds of the positions, metres.
  Vector3 bounds_min, bounds_max;

  /// Recomputes bounds_min and bounds_max from the positions.
  void RecalculateBounds();

  /// A shared primitive by name: "box" (1 m cube), "cylinder" (1 m across, 1 m tall along Y),
  /// "sphere" (1 m across), "plane" (1 m square in XZ facing +Y), "wedge" (1 m ramp rising towards
  /// +Z). All centred on the origin. Throws std::invalid_argument naming an unknown mesh.
  static std::shared_ptr<const Mesh> Primitive(std::string_view name);
  /// The primitive names, in the order above.
  static const std::vector<std::string>& PrimitiveNames();
};

}  // namespace engine
