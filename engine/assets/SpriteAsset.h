#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TextureAsset.h"
#include "engine/math/Vector.h"

namespace engine {

/// The part of a texture a sprite shows, in pixels from the texture's bottom left.
struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// An image file as a sprite: the texture of the same key (decoded once, shared with whatever else
/// loads that texture), the rectangle it shows (the whole texture) and its pivot (the rectangle's
/// centre, as a fraction of its size from the bottom left).
class SpriteAsset final : public Asset {
 public:
  /// The texture; never null.
  const TextureAsset* texture = nullptr;
  SpriteRect rect;
  /// 0..1 in each axis of rect.
  Vector2 pivot{0.5f, 0.5f};
  /// Texture size, pixels.
  int width() const { return texture->width; }
  int height() const { return texture->height; }
  /// Makes a sprite of an image file: the current store's texture of that key, or (with no store)
  /// one decoded from the bytes. Throws naming the key when they are not an image.
  static std::unique_ptr<SpriteAsset> Parse(const std::string& key, const std::string& bytes);

 private:
  std::unique_ptr<TextureAsset> own_texture_;
};

}  // namespace engine
