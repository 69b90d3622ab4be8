#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/graphics/Material.h"

namespace engine {

/// A material file (the Material's fields as JSON) as an asset: skins are loaded by key.
class MaterialAsset final : public Asset {
 public:
  Material material;
  /// Reads a material file; malformed content raises naming the key and the field.
  static std::unique_ptr<MaterialAsset> Parse(const std::string& key, const std::string& bytes);
};

/// Registers the graphics asset kinds (materials) with a store.
void RegisterGraphicsKinds(AssetStore& store);

}  // namespace engine
