/*
 * Fills a default Material from a file's JSON, wraps it as an asset, and hands the store that
 * parser.
 */
#include "engine/graphics/MaterialAsset.h"

#include "engine/json/Json.h"

namespace engine {

std::unique_ptr<MaterialAsset> MaterialAsset::Parse(const std::string& key, const std::string& bytes) {
  auto asset = std::make_unique<MaterialAsset>();
  ReadJson(bytes, asset->material, key);
  return asset;
}

void RegisterGraphicsKinds(AssetStore& store) { store.RegisterKind<MaterialAsset>(&MaterialAsset::Parse); }

}  // namespace engine
