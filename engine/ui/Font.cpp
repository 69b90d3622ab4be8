/*
 * Bakes a TrueType font into a glyph atlas with a sorted glyph table, and lays text out as quads
 * that refer to it. Font's constructor packs the character ranges, then records each glyph's box
 * and advance in baked pixels with y up. LayoutText decodes UTF-8, looks the glyphs up, breaks
 * lines and scales the result to the requested size.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// Decodes one UTF-8 code point at i and moves i past it; malformed bytes read as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  // A continuation byte cannot start a character, so it gives -1 and is skipped alone.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so cp
  // goes 0x2, 0x82, 0x20AC.
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it is decoded afresh on the next call.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

std::shared_ptr<const Font> Font::Get(const std::string& key) {
  AssetStore* store = AssetStore::Current();
  if (!store) throw std::runtime_error("font '" + key + "': no asset store to load it from");
  return store->Load<FontAsset>(key)->font;
}

std::unique_ptr<FontAsset> FontAsset::Parse(const std::string& key, const std::string& bytes) {
  auto asset = std::make_unique<FontAsset>();
  asset->font = std::make_shared<const Font>(key, bytes);
  return asset;
}

Font::Font(const std::string& key, const std::string& ttf) : key_(key) {
  const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
  stbtt_fontinfo info;
  // A file that is no font gives offset -1, which stb_truetype would read before the buffer.
  const int offset = ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&info, data, offset))
    throw std::runtime_error("font '" + key + "' is not a TrueType font");
  struct Range {
    int first, count;
  };
  // U+221E: the level timer shows "∞" for a level without a limit.
  const Range ranges[] = {{32, 95}, {160, 96}, {0x2013, 20}, {0x20AC, 1}, {0x221E, 1}};
  atlas_.assign(static_cast<size_t>(atlas_w_) * atlas_h_, 0);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, atlas_.data(), atlas_w_, atlas_h_, 0, 1, nullptr))
    throw std::runtime_error("font '" + key + "': glyph atlas cannot be made");
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> pr;
  // Each array gets its full size here because the pack ranges below keep raw pointers into them.
  for (const Range& r : ranges) packed.emplace_back(static_cast<size_t>(r.count));
  for (size_t i = 0; i < std::size(ranges); ++i) {
    stbtt_pack_range p{};
    p.font_size = static_cast<float>(kBakeSize);
    p.first_unicode_codepoint_in_range = ranges[i].first;
    p.num_chars = ranges[i].count;
    p.chardata_for_range = packed[i].data();
    pr.push_back(p);
  }
  // Glyphs a font lacks pack as empty boxes; only a full atlas fails.
  if (!stbtt_PackFontRanges(&pc, data, 0, pr.data(), static_cast<int>(pr.size())))
    throw std::runtime_error("font '" + key + "': glyphs do not fit the atlas");
  stbtt_PackEnd(&pc);
  for (size_t i = 0; i < std::size(ranges); ++i)
    for (int c = 0; c < ranges[i].count; ++c) {
      // The pen starts at 0 for each glyph, so x holds its advance after the call.
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(packed[i].data(), atlas_w_, atlas_h_, c, &x, &y, &q, 0);
      // stb_truetype has y pointing down; negating and swapping y0 and y1 makes y0 the bottom
      // edge. The v coordinates are not swapped, so v0 remains the top row.
      glyphs_.push_back({static_cast<uint32_t>(ranges[i].first + c), Glyph{q.x0, -q.y1, q.x1, -q.y0, q.s0, q.t0, q.s1, q.t1, x}});
    }
  // Find's binary search relies on this order.
  std::sort(glyphs_.begin(), glyphs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakeSize));
  ascent_ = asc * scale;
  // The font's descent is negative below the baseline; it is stored as a positive distance.
  descent_ = -desc * scale;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp, [](const auto& g, uint32_t c) { return g.first < c; });
  if (it != glyphs_.end() && it->first == cp) return &it->second;
  // The test for '?' ends the recursion when the font table lacks that glyph too.
  return cp == '?' ? nullptr : Find('?');
}

// Works in two passes, since alignment needs the finished line widths and line count. Quads are
// appended; out is not cleared.
void LayoutText(const Font& font, std::string_view text, float size, const Rect& rect, TextAnchor anchor,
                std::vector<GlyphQuad>& out) {
  const float k = size / static_cast<float>(Font::kBakeSize);
  struct Line {
    std::vector<std::pair<const Font::Glyph*, float>> glyphs;  // glyph, pen x
    float width = 0;
  };
  std::vector<Line> lines(1);
  // Word wrap: remember where the last space of the line was, and move what follows to a new line.
  size_t i = 0;
  float pen = 0;
  int last_space = -1;
  while (i < text.size()) {
    const uint32_t cp = NextCodePoint(text, i);
    if (cp == '\n') {
      lines.back().width = pen;
      lines.emplace_back();
      pen = 0;
      last_space = -1;
      continue;
    }
    const Font::Glyph* g = font.Find(cp);
    if (!g) continue;
    const float adv = g->advance * k;
    Line& line = lines.back();
    // A space may hang past the edge, and a word with no space before it on the line overflows
    // rather than being split.
    if (pen + adv > rect.width && cp != ' ' && last_space >= 0) {
      Line next;
      // With advances of 10 and a width of 50, "abc def" overflows at e: d sits at 40, so shift is
      // 40, d moves to 0, the first line's width becomes 30 and pen drops from 50 to 10.
      const float shift =
          last_space + 1 < static_cast<int>(line.glyphs.size()) ? line.glyphs[last_space + 1].second : pen;
      for (size_t j = last_space + 1; j < line.glyphs.size(); ++j)
        next.glyphs.push_back({line.glyphs[j].first, line.glyphs[j].second - shift});
      // Ending the width where the space began keeps it out of centring and right alignment.
      line.width = line.glyphs[last_space].second;
      line.glyphs.resize(last_space);
      pen -= shift;
      lines.push_back(std::move(next));
      last_space = -1;
    }
    // Fetched again because push_back may have moved the lines, leaving the earlier reference
    // dangling.
    Line& cur = lines.back();
    if (cp == ' ') last_space = static_cast<int>(cur.glyphs.size());
    cur.glyphs.push_back({g, pen});
    pen += adv;
  }
  lines.back().width = pen;
  const float line_h = size;
  const float block_h = line_h * static_cast<float>(lines.size());
  // TextAnchor runs in rows of three: MiddleRight is 5, giving column 2 and row 1.
  const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  // For a rectangle 100 high and a block of 40, the top lies at y + 100, y + 70 or y + 40.
  const float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + block_h) * 0.5f : rect.y + block_h;
  // Baseline inside a line: ascent over the ascent-plus-descent span of the line height.
  const float asc = font.ascent() + font.descent() > 0 ? font.ascent() / (font.ascent() + font.descent()) : 0.8f;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const float x0 = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - line.width) * 0.5f : rect.x + rect.width - line.width;
    const float base = top - line_h * static_cast<float>(l) - line_h * asc;
    for (const auto& [g, px] : line.glyphs) {
      if (g->x1 <= g->x0) continue;  // spaces draw nothing
      // v1 is the glyph's bottom row, so it goes with the lower corner.
      out.push_back({{x0 + px + g->x0 * k, base + g->y0 * k}, {x0 + px + g->x1 * k, base + g->y1 * k}, {g->u0, g->v1}, {g->u1, g->v0}});
    }
  }
}

}  // namespace engine
