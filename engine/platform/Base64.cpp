#include "engine/platform/Base64.h"

#include <nettle/base64.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

std::string DescribeChar(char c) {
  char text[16];
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) {
    std::snprintf(text, sizeof text, "'%c' (0x%02X)", c, byte);
  } else {
    std::snprintf(text, sizeof text, "0x%02X", byte);
  }
  return text;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return text;
}

std::string Base64Decode(std::string_view text) {
  // nettle's decoder is lenient about padding and length, so the shape is checked here first:
  // a save file cut short must fail loudly instead of decoding to fewer bytes.
  std::string letters;
  letters.reserve(text.size());
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsBase64Space(c)) continue;
    if (c == '=') {
      ++padding;
    } else if (!IsBase64Letter(c)) {
      throw std::runtime_error("Base64: invalid character " + DescribeChar(c) + " at offset " +
                               std::to_string(i));
    } else if (padding > 0) {
      throw std::runtime_error("Base64: character " + DescribeChar(c) + " at offset " +
                               std::to_string(i) + " follows '=' padding");
    }
    letters.push_back(c);
  }
  if (letters.size() % 4 != 0) {
    throw std::runtime_error("Base64: length " + std::to_string(letters.size()) +
                             " (without white space) is not a multiple of 4");
  }
  if (padding > 2) {
    throw std::runtime_error("Base64: " + std::to_string(padding) +
                             " '=' padding characters, at most 2 allowed");
  }

  std::string bytes(BASE64_DECODE_LENGTH(letters.size()), '\0');
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t written = bytes.size();
  if (!base64_decode_update(&ctx, &written, reinterpret_cast<uint8_t*>(bytes.data()),
                            letters.size(), letters.data()) ||
      !base64_decode_final(&ctx)) {
    // With the shape checked above, the one thing left for nettle to refuse is a last group
    // whose unused low bits are not zero; this encoder never writes one.
    throw std::runtime_error("Base64: last group \"" + letters.substr(letters.size() - 4) +
                             "\" has non-zero unused bits");
  }
  bytes.resize(written);
  return bytes;
}

}  // namespace engine
