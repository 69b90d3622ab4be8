#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace test {

/// Writes small glTF binaries for model tests: materials, triangle primitives of one mesh, and the
/// node that places that mesh.
class GlbBuilder {
 public:
  GlbBuilder();
  ~GlbBuilder();
  /// A material with a linear base colour; returns its index.
  int Material(const std::string& name, engine::Color linear_base);
  /// A triangle primitive of the mesh; empty colours or normals leave the attribute out.
  void Primitive(const std::vector<engine::Vector3>& positions, const std::vector<uint32_t>& indices, int material,
                 const std::vector<engine::Color>& colors = {}, const std::vector<engine::Vector3>& normals = {});
  /// Makes the last primitive a cloud of points instead of triangles.
  void DrawLastAsPoints();
  /// Makes an accessor of the last primitive ("indices", or an attribute such as "COLOR_0") claim
  /// count elements, more than its data holds, as a hostile file may.
  void ClaimCount(const std::string& accessor, uint64_t count);
  /// The mesh's node: translation (metres) and scale.
  void Place(engine::Vector3 translation, engine::Vector3 scale);
  /// The .glb file's bytes.
  std::string Bytes() const;
  /// Writes the bytes to path.
  void Write(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A quad of side 1 m in the XY plane, centred, whose front faces +Z: the corners' order is glTF's
/// counter-clockwise seen from +Z. Flip reverses the order.
std::vector<engine::Vector3> QuadFacingPlusZ();
std::vector<uint32_t> QuadIndices(bool flip = false);

}  // namespace test
