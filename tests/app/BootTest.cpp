#include <gtest/gtest.h>

#include <filesystem>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/GameStart.h"
#include "boot/Loader.h"
#include "engine/core/Log.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"

namespace {
/// The game as dockrun starts it: every class registered, the game's services, the game's data.
struct Booted {
  test::TestEngine engine;
  GameServices services{*engine};
  Booted() { RegisterGameClasses(); }
};

TEST(Boot, TheStartUpSceneSendsItsBulletinsAndLoadsTheStartUpModuleOnItsFrames) {
  Booted b;
  engine::LogCapture log;
  b.services.scenes.LoadScene(kStartupScene);
  b.engine->StepFrames(5);
  std::vector<std::string> boot;
  for (const auto& line : log.lines)
    if (line.text.rfind("boot: ", 0) == 0 || line.text.rfind("load_modules loaded", 0) == 0)
      boot.push_back(line.text.substr(0, line.text.find(')') + 1));
  EXPECT_EQ(boot, (std::vector<std::string>{"boot: on_download_finish (frame 1)", "boot: on_load_intem_info_start (frame 1)",
                                             "load_modules loaded (frame 3)", "boot: on_load_intem_info_finish (frame 4)"}));
  EXPECT_EQ(log.ErrorCount(), 0u);
  // A listener registering after start-up still gets the first bulletin, once, with frame 1's time.
  struct Late : engine::Component {
    std::vector<float> times;
    void On(const ContentArray& c) { times.push_back(At(c, 0).AsFloat()); }
  };
  auto* late = b.engine.world().CreateGameObject("late")->AddComponent<Late>();
  MsgSystem::instance->RegistMsgAction("on_download_finish", MakeCallback(late, &Late::On));
  EXPECT_EQ(late->times, std::vector<float>{1.0f / 60.0f});
}

TEST(Boot, WithNoCatalogueTheBootSendsItsBulletinsAndLoadsNothing) {
  Booted b;
  engine::LogCapture log;
  b.services.scenes.LoadScene(kStartupScene);
  b.engine.world().FindGameObject("Loader")->GetComponent<Kestrel::Loader>()->local_info_paths.clear();
  b.engine->StepFrames(5);
  EXPECT_TRUE(log.Contains("on_load_intem_info_finish"));
  EXPECT_FALSE(log.Contains("load_modules loaded"));
  EXPECT_EQ(MsgSystem::instance->bulletin_msgs.size(), 3u);
}

TEST(Boot, TheStartUpSceneHoldsTheSingletonsWithTheInstallationsArchiveKey) {
  Booted b;
  b.services.scenes.LoadScene(kStartupScene);
  ASSERT_NE(DockrunSaveSystem::instance, nullptr);
  EXPECT_EQ(DockrunSaveSystem::instance->archive_key.size(), 8u);
  DockrunSaveSystem::instance->SaveData();  // the key is set: the record can be written
  EXPECT_TRUE(std::filesystem::exists(b.engine.save_dir().File("Save/dockrun_game_data")));
}
}  // namespace
