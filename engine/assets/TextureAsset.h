#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"

namespace engine {

/// An image file (PNG, or any format stb_image reads) decoded on the CPU to 8-bit RGBA, so that a
/// renderer only uploads it and sprites can cut it into parts.
class TextureAsset final : public Asset {
 public:
  /// Size, pixels.
  int width = 0, height = 0;
  /// width × height × 4 bytes, R G B A per pixel, rows from the image's top (as the file stores them).
  std::vector<uint8_t> pixels;

  /// The RGBA bytes of the pixel at x (from the left) and y (from the top), pixels.
  const uint8_t* PixelAt(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  /// Decodes an image file's bytes; throws std::runtime_error naming the key when they are no image.
  static std::unique_ptr<TextureAsset> Parse(const std::string& key, const std::string& bytes);
};

}  // namespace engine
