/*
 * Decodes image bytes through stb_image into a texture that owns its pixels, always as four
 * channels.
 */
#include "engine/assets/TextureAsset.h"

#include <limits>
#include <stdexcept>

// Static, so that another part of the program may carry its own copy of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

std::unique_ptr<TextureAsset> TextureAsset::Parse(const std::string& key, const std::string& bytes) {
  // stb_image takes the length as an int, so a longer buffer is refused before the cast can change
  // its size.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw std::runtime_error("texture '" + key + "' is too large to decode");
  int w = 0, h = 0, channels = 0;
  stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                           &w, &h, &channels, 4);
  if (!decoded) throw std::runtime_error("texture '" + key + "' is not an image: " + stbi_failure_reason());
  auto asset = std::make_unique<TextureAsset>();
  asset->width = w;
  asset->height = h;
  // The copy lets the decoder's buffer be released at once; w is widened first so the product is
  // computed in size_t.
  asset->pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
  stbi_image_free(decoded);
  return asset;
}

}  // namespace engine
