#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// A TrueType font baked once into a single-channel glyph atlas (Latin-1 and common punctuation).
/// Metrics are in baked pixels at kBakeSize; layouts scale them to the text's size.
class Font {
 public:
  /// Line height the atlas is baked at, pixels.
  static constexpr int kBakeSize = 48;
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, y up, baked pixels
    float u0, v0, u1, v1;  // atlas coordinates 0..1; v0 is the quad's top row
    float advance;
  };

  /// The font under an asset key through the current asset store, which caches it for its own life;
  /// throws naming the key when it is refused (std::invalid_argument), missing or not a font.
  static std::shared_ptr<const Font> Get(const std::string& key);
  /// Bakes a font from a TTF file's bytes; throws std::runtime_error naming the key on bad data.
  Font(const std::string& key, const std::string& ttf_bytes);

  const std::string& key() const { return key_; }
  /// The glyph of a code point, or the '?' glyph; null only when the font has neither.
  const Glyph* Find(uint32_t codepoint) const;
  /// Distance from the baseline to the top and bottom of the tallest glyphs, baked pixels.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  int atlas_width() const { return atlas_w_; }
  int atlas_height() const { return atlas_h_; }
  /// Atlas coverage, one byte per pixel, first row at v = 0.
  const std::vector<uint8_t>& atlas() const { return atlas_; }

 private:
  std::string key_;
  std::vector<uint8_t> atlas_;
  int atlas_w_ = 512, atlas_h_ = 512;
  std::vector<std::pair<uint32_t, Glyph>> glyphs_;  // sorted by code point
  float ascent_ = 0, descent_ = 0;
};

/// A TrueType file as an asset: the font baked once per store. Shared, so that a draw list or a
/// renderer's atlas may keep it past its store.
class FontAsset final : public Asset {
 public:
  /// The baked font (never null once parsed).
  std::shared_ptr<const Font> font;
  /// Bakes the file's bytes; throws std::runtime_error naming the key on bad data.
  static std::unique_ptr<FontAsset> Parse(const std::string& key, const std::string& bytes);
};

/// One laid-out glyph in the text's local space (reference units, y up) with its atlas coordinates.
struct GlyphQuad {
  Vector2 min, max;
  Vector2 uv_min, uv_max;  // uv_min at min (bottom left)
};

/// Lays text out in a rectangle: lines broken at "\n" and wrapped at words to the width, each line
/// aligned, the block placed by the anchor. size is the line height in reference units.
void LayoutText(const Font& font, std::string_view text, float size, const Rect& rect, TextAnchor anchor,
                std::vector<GlyphQuad>& out);

}  // namespace engine
