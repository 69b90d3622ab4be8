#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

/// One drawable piece of a model: the triangles of every primitive that shares one material.
struct ModelPart {
  std::shared_ptr<const Mesh> mesh;
  /// The file's material (base colour as a display colour, name); vertex colours multiply it.
  Material material;
  /// A material named "skin": drawn with the renderer's own materials[0] instead, as skins swap.
  bool skin = false;
};

/// A glTF 2.0 binary (.glb) as drawable parts. Coordinates are read as they are: metres, a model's +X
/// is its object's right, +Y up, +Z forward. glTF's counter-clockwise front faces keep their index
/// order, which is the engine's clockwise once the axes are read this way. Node transforms of the
/// default scene are baked in; primitives that share a material are merged into one part.
class ModelAsset final : public Asset {
 public:
  std::vector<ModelPart> parts;
  /// Axis-aligned bounds of every part, metres in the model's space.
  Vector3 bounds_min, bounds_max;

  /// Reads a .glb file's bytes; throws std::runtime_error naming the key for anything but triangles
  /// with positions (a text .gltf, a broken buffer, points or lines, no geometry).
  static std::unique_ptr<ModelAsset> Parse(const std::string& key, const std::string& bytes);
};

}  // namespace engine
