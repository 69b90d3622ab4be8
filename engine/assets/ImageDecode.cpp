/*
 * Decodes PNG bytes to RGBA in two steps, a signature check that rejects other formats and then
 * the stb_image decode. The result owns a copy of the pixels.
 */
#include "engine/assets/ImageDecode.h"

#include <cstring>
#include <stdexcept>

// Static, so that the renderer may carry its own copy of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

DecodedImage DecodePng(const std::string& key, const std::string& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    throw std::runtime_error("image '" + key + "' is not a PNG file");
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(0);
  // The final 4 forces four channels whatever the file holds; n only receives the file's own
  // count.
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!pixels) throw std::runtime_error("image '" + key + "' cannot be decoded: " + stbi_failure_reason());
  DecodedImage image;
  image.width = w;
  image.height = h;
  // Widened before multiplying, so a large image's byte count is not computed in int.
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine
