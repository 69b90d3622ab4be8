#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/UiAtlas.h"

using engine::UiAtlas;

namespace {

// Places on a page are aligned, padded and apart; a full page opens the next, and an image no page
// can hold gets none.
TEST(UiAtlas, PlacesAreAlignedPaddedApartAndSpillOntoNewPages) {
  UiAtlas atlas;
  struct Slot {
    UiAtlas::Place at;
    int w, h;
  };
  std::vector<Slot> slots;
  const int sizes[][2] = {{900, 1100}, {520, 180}, {1, 1}, {512, 512}, {128, 96}, {900, 760}, {860, 200}, {900, 1100}};
  for (const auto& s : sizes) slots.push_back({atlas.Allocate(s[0], s[1]), s[0], s[1]});
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& a = slots[i];
    ASSERT_GE(a.at.page, 0);
    EXPECT_EQ((a.at.x - UiAtlas::kPad) % UiAtlas::kAlign, 0);
    EXPECT_EQ((a.at.y - UiAtlas::kPad) % UiAtlas::kAlign, 0);
    EXPECT_LE(a.at.x + a.w + UiAtlas::kPad, UiAtlas::kPageSize);
    EXPECT_LE(a.at.y + a.h + UiAtlas::kPad, UiAtlas::kPageSize);
    for (size_t j = 0; j < i; ++j) {
      const Slot& b = slots[j];
      if (a.at.page != b.at.page) continue;
      // The padded blocks never overlap.
      const bool apart = a.at.x + a.w + UiAtlas::kPad <= b.at.x - UiAtlas::kPad ||
                         b.at.x + b.w + UiAtlas::kPad <= a.at.x - UiAtlas::kPad ||
                         a.at.y + a.h + UiAtlas::kPad <= b.at.y - UiAtlas::kPad ||
                         b.at.y + b.h + UiAtlas::kPad <= a.at.y - UiAtlas::kPad;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_EQ(slots.front().at.page, 0);
  EXPECT_EQ(slots.back().at.page, 1) << "a full page leaves the rest to the next";
  EXPECT_EQ(atlas.pages(), 2);
  EXPECT_EQ(atlas.Allocate(UiAtlas::kPageSize, 4).page, -1);
  EXPECT_EQ(atlas.Allocate(0, 4).page, -1);
}

// The padding holds what filtering past an edge reads: the opposite edge of a repeating image,
// the edge itself of a clamped one.
TEST(UiAtlas, PaddingRepeatsOrClampsTheImage) {
  // 2 × 2 texels: red, green on the first row; blue, white on the second.
  const std::vector<uint8_t> image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const int side = 2 + 2 * UiAtlas::kPad;
  auto texel = [&](const std::vector<uint8_t>& block, int x, int y) {
    const uint8_t* p = &block[(static_cast<size_t>(y + UiAtlas::kPad) * side + x + UiAtlas::kPad) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const auto repeated = UiAtlas::PaddedBlock(image.data(), 2, 2, true);
  const auto clamped = UiAtlas::PaddedBlock(image.data(), 2, 2, false);
  ASSERT_EQ(repeated.size(), static_cast<size_t>(side * side * 4));
  EXPECT_EQ(texel(repeated, 0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(texel(repeated, 1, 1), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(texel(repeated, -1, 0), (std::vector<int>{0, 255, 0})) << "left of red: the row's other end";
  EXPECT_EQ(texel(repeated, 0, -1), (std::vector<int>{0, 0, 255})) << "below red: the column's other end";
  EXPECT_EQ(texel(repeated, 2, 2), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(texel(clamped, -1, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(texel(clamped, -UiAtlas::kPad, 1), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(texel(clamped, 1 + UiAtlas::kPad, 1 + UiAtlas::kPad), (std::vector<int>{255, 255, 255}));
}

}  // namespace
