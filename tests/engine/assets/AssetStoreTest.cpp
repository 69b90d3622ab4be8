/*
 * Checks how an asset store turns a key into a file under its data folder: two spellings of one
 * key give the same asset pointer, a missing file gives null, and a key that climbs or links out
 * of the folder throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetStore.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
TEST(AssetStore, KeysAreNormalisedAndMayNotLeaveTheDataFolder) {
  test::TempDir outside;
  test::TestEngine engine{0, test::TestDataDir()};
  AssetStore store{test::TestDataDir()};
  const std::string link = test::TestDataDir() + "/link_out";
  // The link lies in the shared test data folder, so one left by an interrupted run goes first;
  // creating a link over an existing path would throw.
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(outside.path(), link);
  std::ofstream(outside.File("secret.json")) << "{}";
  EXPECT_NE(store.TryLoad<TextAsset>("/templates/crate.json"), nullptr);
  EXPECT_EQ(store.TryLoad<TextAsset>("/templates/crate.json"), store.TryLoad<TextAsset>("templates/./crate.json"));
  EXPECT_EQ(store.TryLoad<TextAsset>("templates/none.json"), nullptr);
  for (const char* key : {"../secret.json", "templates/../../x", "link_out/secret.json"}) {
    try {
      store.TryLoad<TextAsset>(key);
      ADD_FAILURE() << key;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("'") + key + "' leaves the data folder"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(link);
}
}  // namespace
