/*
 * Loads PNG files through an asset store and checks the decoded size, the pixel bytes and the
 * errors. The first case reads the shared test data; the second builds its own folder, so it can
 * plant a link and a fake image beside a real one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/assets/TextureAsset.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(TextureAsset, DecodesAPngToRgbaRowsFromTheTop) {
  AssetStore store(test::TestDataDir());
  const TextureAsset* image = store.Load<TextureAsset>("textures/corners.png");
  ASSERT_EQ(image->width, 2);
  ASSERT_EQ(image->height, 3);
  // Four bytes a pixel with no row padding: 2 * 3 * 4 = 24.
  ASSERT_EQ(image->pixels.size(), 2u * 3u * 4u);
  auto rgba = [&](int x, int y) {
    const uint8_t* p = image->PixelAt(x, y);
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba(0, 0), (std::vector<int>{255, 0, 0, 255})) << "top left is red";
  EXPECT_EQ(rgba(1, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(rgba(0, 1), (std::vector<int>{0, 0, 0, 128})) << "alpha is kept";
  EXPECT_EQ(rgba(0, 2), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(rgba(1, 2), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(store.Load<TextureAsset>("/textures/./corners.png"), image) << "cached by key in its store";
}

// Keys that leave the folder are refused even where a file lies at the end of them, a missing
// texture and a file that is no image are errors naming the key.
TEST(TextureAsset, BadKeysAndFilesAreErrorsNamingTheKey) {
  test::TempDir root;
  std::filesystem::create_directory(root.File("textures"));
  std::filesystem::copy_file(test::TestDataDir() + "/textures/green.png", root.File("textures/green.png"));
  // The target is made absolute because a relative link target is resolved from the link's own
  // folder, not from the working directory.
  std::filesystem::create_symlink(std::filesystem::absolute(test::TestDataDir() + "/textures/green.png"),
                                  root.File("textures/link_out.png"));
  std::ofstream(root.File("textures/not_an_image.png")) << "{}";
  // Rooting the store one level down makes "../textures/green.png" climb out and come back to a
  // real file, so the key must be refused for its path alone.
  AssetStore store(root.path() + "/textures");
  ASSERT_NE(store.Load<TextureAsset>("green.png"), nullptr);
  const struct {
    const char* key;
    const char* message;
  } cases[] = {
      {"../textures/green.png", "asset key '../textures/green.png' leaves the data folder"},
      {"link_out.png", "asset key 'link_out.png' leaves the data folder"},
      {"none.png", "asset 'none.png' not found"},
      {"not_an_image.png", "texture 'not_an_image.png' is not an image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    try {
      store.Load<TextureAsset>(c.key);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // The cases fix the wording and not the exception type, hence the catch of std::exception
      // and the search for a part of the message.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
