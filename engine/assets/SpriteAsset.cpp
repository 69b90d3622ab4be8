#include "engine/assets/SpriteAsset.h"

#include "engine/assets/ImageDecode.h"

namespace engine {

std::unique_ptr<SpriteAsset> SpriteAsset::Parse(const std::string& key, const std::string& bytes) {
  DecodedImage image = DecodePng(key, bytes);
  auto sprite = std::make_unique<SpriteAsset>();
  sprite->width = image.width;
  sprite->height = image.height;
  sprite->rgba = std::move(image.rgba);
  sprite->rect = {0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
  return sprite;
}

void RegisterSpriteKind(AssetStore& store) { store.RegisterKind<SpriteAsset>(&SpriteAsset::Parse); }

}  // namespace engine
