#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Template.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
// Every template and scene the game ships is read through, and no key in it goes unread: a misspelt
// field would load silently with its default otherwise.
TEST(ShippedData, NoTemplateOrSceneHasAKeyThatNoFieldReads) {
  const std::filesystem::path root = test::GameDataDir();
  size_t checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Stages are scenes and templates under their own endings.
    const std::string ending = entry.path().extension().string();
    if (!entry.is_regular_file() || (ending != ".json" && ending != ".scene" && ending != ".template")) continue;
    const std::string text = engine::Files::ReadAll(entry.path().string());
    if (text.find("\"$type\"") == std::string::npos) continue;  // configuration, not objects
    const std::string key = std::filesystem::relative(entry.path(), root).generic_string();
    test::TestEngine engine;
    GameServices services{*engine};
    RegisterGameClasses();
    test::LogCapture log;
    if (text.find("\"objects\"") != std::string::npos)
      services.scenes.LoadScene(key);
    else
      engine::InstantiateKey(key);
    ++checked;
    for (const auto& line : log.lines)
      EXPECT_EQ(line.text.find("unknown key"), std::string::npos) << line.text;
  }
  EXPECT_GT(checked, 0u) << "no shipped template found under " << root;
}
}  // namespace
