#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/math/Vector.h"

namespace engine {

/// The part of an image a sprite shows, in pixels from the image's bottom left.
struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// A PNG as a sprite: its pixels, the rectangle it shows (the whole image) and its pivot (the
/// rectangle's centre, as a fraction of its size from the bottom left).
class SpriteAsset final : public Asset {
 public:
  int width = 0;   ///< image width, pixels
  int height = 0;  ///< image height, pixels
  /// 8-bit RGBA, rows from the top.
  std::vector<uint8_t> rgba;
  SpriteRect rect;
  /// 0..1 in each axis of rect.
  Vector2 pivot{0.5f, 0.5f};
  /// Makes a sprite of a PNG file's bytes; throws naming the key when they are not a PNG.
  static std::unique_ptr<SpriteAsset> Parse(const std::string& key, const std::string& bytes);
};

/// Registers the sprite kind with a store.
void RegisterSpriteKind(AssetStore& store);

}  // namespace engine
