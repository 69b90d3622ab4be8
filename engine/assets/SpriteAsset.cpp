/*
 * Builds a sprite over a texture it borrows from the current store, in which case the bytes go
 * unused, or decodes and owns itself when there is no store.
 */
#include "engine/assets/SpriteAsset.h"

namespace engine {

std::unique_ptr<SpriteAsset> SpriteAsset::Parse(const std::string& key, const std::string& bytes) {
  auto sprite = std::make_unique<SpriteAsset>();
  if (AssetStore* store = AssetStore::Current()) {
    sprite->texture = store->Load<TextureAsset>(key);
  } else {
    sprite->own_texture_ = TextureAsset::Parse(key, bytes);
    sprite->texture = sprite->own_texture_.get();
  }
  sprite->rect = {0, 0, static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height)};
  return sprite;
}

}  // namespace engine
