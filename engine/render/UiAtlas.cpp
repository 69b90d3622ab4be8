#include "engine/render/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
int AlignUp(int n) { return (n + UiAtlas::kAlign - 1) / UiAtlas::kAlign * UiAtlas::kAlign; }
}  // namespace

UiAtlas::Place UiAtlas::Allocate(int width, int height) {
  // A slot is the image and its padding, rounded up so that the next slot starts aligned too.
  const int w = AlignUp(width + 2 * kPad), h = AlignUp(height + 2 * kPad);
  if (width <= 0 || height <= 0 || w > kPageSize || h > kPageSize) return {};
  if (shelves_.empty()) shelves_.emplace_back();
  Shelves* s = &shelves_.back();
  if (s->x + w > kPageSize) {  // the shelf is full: open the next one above it
    s->y += s->height;
    s->x = 0;
    s->height = 0;
  }
  if (s->y + h > kPageSize) {  // the page is full
    shelves_.emplace_back();
    s = &shelves_.back();
  }
  const Place place{pages() - 1, s->x + kPad, s->y + kPad};
  s->x += w;
  s->height = std::max(s->height, h);
  return place;
}

std::vector<uint8_t> UiAtlas::PaddedBlock(const uint8_t* rgba, int width, int height, bool repeat) {
  const int bw = width + 2 * kPad, bh = height + 2 * kPad;
  std::vector<uint8_t> block(static_cast<size_t>(bw) * bh * 4);
  // The image texel a padding texel stands for: wrapped round for a repeating image, the nearest
  // edge for a clamped one.
  const auto source = [repeat](int i, int n) {
    if (repeat) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
  };
  for (int y = 0; y < bh; ++y) {
    const int sy = source(y - kPad, height);
    for (int x = 0; x < bw; ++x) {
      const int sx = source(x - kPad, width);
      std::memcpy(&block[(static_cast<size_t>(y) * bw + x) * 4], &rgba[(static_cast<size_t>(sy) * width + sx) * 4], 4);
    }
  }
  return block;
}

}  // namespace engine
