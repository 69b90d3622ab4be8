#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/ContactSheet.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/TextureAsset.h"
#include "engine/platform/Files.h"
#include "engine/ui/Font.h"
#include "tests/support/TestEngine.h"

namespace {

std::vector<uint8_t> Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

// Pictures land in the order added, shrunk to their cells with each pixel the average of the block
// it covers, under a label; the index names each cell's row and column, and a picture's note.
TEST(ContactSheet, ThumbnailsInOrderAveragedUnderLabelsWithAnIndex) {
  engine::AssetStore store(test::GameDataDir());
  const auto font = store.Load<engine::FontAsset>("fonts/DejaVuSans.ttf")->font;
  ContactSheet sheet(40, 4, 2, *font);
  // A picture striped red and blue column by column averages to purple.
  std::vector<uint8_t> stripes;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 80; ++x)
      stripes.insert(stripes.end(), {static_cast<uint8_t>(x % 2 ? 0 : 200), 0, static_cast<uint8_t>(x % 2 ? 200 : 0), 255});
  sheet.Add("stripes", stripes, 80, 8);
  sheet.Add("green", Filled(80, 8, 0, 180, 0), 80, 8);
  sheet.Add("level_03 parked", Filled(40, 4, 250, 250, 0), 40, 4, "draw calls 27");
  test::TempDir dir;
  sheet.Write(dir.File("sheet.png"), dir.File("index.txt"));

  const auto image = engine::TextureAsset::Parse("sheet.png", engine::Files::ReadAll(dir.File("sheet.png")));
  constexpr int kLabel = 22;
  ASSERT_EQ(image->width, 80);
  ASSERT_EQ(image->height, 2 * (4 + kLabel));
  auto at = [&](int x, int y) { return image->PixelAt(x, y); };
  const uint8_t* purple = at(1, kLabel + 1);
  EXPECT_EQ(purple[0], 100);
  EXPECT_EQ(purple[2], 100);
  EXPECT_EQ(at(45, kLabel + 2)[1], 180) << "second cell, same row";
  EXPECT_EQ(at(2, 4 + kLabel + kLabel + 2)[0], 250) << "third cell starts the second row";
  // The label is light text on the dark band above its cell.
  int brightest = 0;
  for (int y = 0; y < kLabel; ++y)
    for (int x = 0; x < 40; ++x) brightest = std::max<int>(brightest, at(x, y)[0]);
  EXPECT_GT(brightest, 150);
  EXPECT_EQ(at(39, kLabel - 1)[0], 24) << "background between the label and the picture";
  std::stringstream index;
  index << std::ifstream(dir.File("index.txt")).rdbuf();
  EXPECT_EQ(index.str(), "row 1, column 1: stripes\nrow 1, column 2: green\nrow 2, column 1: level_03 parked, draw calls 27\n");
}

}  // namespace
