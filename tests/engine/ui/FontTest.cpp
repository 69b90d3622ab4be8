#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ui/Font.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr const char* kFontKey = "fonts/DejaVuSans.ttf";

// A font belongs to the store it was loaded through: another engine's store bakes its own, and a
// store's fonts go with it once nothing draws them.
TEST(Font, EachStoreCachesItsOwnFonts) {
  std::shared_ptr<const Font> first, second;
  std::weak_ptr<const Font> first_alive;
  {
    test::TestEngine engine;
    first = Font::Get(kFontKey);
    EXPECT_EQ(Font::Get("/fonts/./DejaVuSans.ttf"), first) << "one bake per store and key";
    first_alive = first;
    ASSERT_NE(first->Find('A'), nullptr);
  }
  {
    test::TestEngine engine;
    second = Font::Get(kFontKey);
  }
  EXPECT_NE(first, second) << "two stores share no cached font";
  first.reset();
  EXPECT_TRUE(first_alive.expired()) << "the font went with its store";
}

TEST(Font, BadKeysAreErrorsNamingTheKey) {
  // The font file lies one folder up from this store's root: reachable by "..", and refused.
  test::TestEngine engine(0, test::GameDataDir() + "/trucks");
  const struct {
    const char* key;
    const char* message;
  } cases[] = {
      {"../fonts/DejaVuSans.ttf", "asset key '../fonts/DejaVuSans.ttf' leaves the data folder"},
      {"fonts/none.ttf", "asset 'fonts/none.ttf' not found"},
      {"truck_long.json", "font 'truck_long.json' is not a TrueType font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    try {
      Font::Get(c.key);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
