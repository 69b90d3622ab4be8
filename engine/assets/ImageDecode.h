#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Pixels of a decoded image: 8-bit RGBA, rows from the top.
struct DecodedImage {
  int width = 0;   ///< pixels
  int height = 0;  ///< pixels
  std::vector<uint8_t> rgba;
};

/// Decodes a PNG file's bytes; throws std::runtime_error naming the key when they are not a PNG
/// or cannot be decoded.
DecodedImage DecodePng(const std::string& key, const std::string& bytes);

}  // namespace engine
