/*
 * Drives the stage service through its three outcomes: a template stage that is ready before the
 * load call returns, a scene stage that is ready some frames later, and a load that yields
 * nothing. Each test builds its own engine, services and four-entry catalogue, then asks for
 * stages by entry name. Callbacks add to local counters, and the tests step frames by hand between
 * checks, so they pin down when a callback runs as well as whether it does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameStart.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "presentation/StageItemInfo.h"
#include "presentation/StageSystem.h"
#include "runtime/BundleInfoSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
// The stage service over the tests' level data: a scene stage, a template stage, and entries whose
// keys have another ending or name no file.
struct Stages {
  // Declared ahead of the services, which are constructed from it; members are built in
  // declaration order and destroyed in reverse.
  test::TestEngine engine{0, test::TestDataDir()};
  GameServices services{*engine};
  StageSystem* stages;
  Stages() {
    RegisterGameClasses();
    auto* root = engine.world().CreateGameObject("StageSystem");
    auto* catalogue = root->AddComponent<BundleInfoSystem>();
    stages = root->AddComponent<StageSystem>();
    auto file = std::make_shared<BundleData>();
    // Joined with an entry's data to make the full key: "lot" becomes
    // levels/stages/stage_lot.scene, the handle the scene test expects.
    file->path = "levels/stages";
    // The first entry spells out std::pair to fix the list's element type; the bare braces after
    // it convert to that type.
    for (auto [name, data] : {std::pair{"lot", "stage_lot.scene"}, {"yard", "stage_yard.template"},
                              {"plain", "stage_yard.json"}, {"ghost", "ghost.scene"}})
      file->datas->push_back(std::make_shared<BundleInfoItem>(BundleInfoItem{name, "Stage", data}));
    catalogue->ReadBundleData(file);
  }
  std::string CurrentStageName() const {
    StageItem* s = stages->current_stage.Get();
    return s ? s->game_object()->name : "";
  }
};

TEST(StageSystem, ATemplateStageCallsBackBeforeLoadStageReturnsAndAnnouncesItself) {
  Stages s;
  test::LogCapture log;
  int called = 0;
  s.stages->LoadStage("yard", [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(log.Contains("LoadStage : yard   ---   BundleInfoItem"));
  ASSERT_EQ(s.CurrentStageName(), "yard");
  StageItem* stage = s.stages->current_stage.Get();
  EXPECT_EQ(stage->transform()->parent(), s.stages->transform()) << "a template stage sits under the service";
  ASSERT_NE(stage->stage_info(), nullptr);
  EXPECT_NE(stage->stage_info()->GetPoint("start_point"), nullptr);
  EXPECT_EQ(s.stages->current_scene_handle, "") << "no scene stage was loaded";
}

// The checks bracket the callback: not within the call, not after two frames, but exactly once by
// the fifth.
TEST(StageSystem, ASceneStageCallsBackFramesLaterOnceItIsTheActiveScene) {
  Stages s;
  int called = 0;
  engine::Scene* active_at_callback = nullptr;
  s.stages->LoadStage("lot", [&] {
    ++called;
    active_at_callback = s.engine.world().active_scene();
  });
  EXPECT_EQ(called, 0);
  s.engine->StepFrames(2);
  EXPECT_EQ(called, 0) << "read, then built";
  // The stage's object is named after the scene file here, not after the entry "lot"; the template
  // stage carries its entry name, "yard".
  EXPECT_EQ(s.CurrentStageName(), "stage_lot") << "the stage announces itself while its objects are made";
  s.engine->StepFrames(3);
  ASSERT_EQ(called, 1);
  ASSERT_NE(active_at_callback, nullptr);
  EXPECT_EQ(active_at_callback->name, "stage_lot") << "a scene's name is its key's file stem";
  EXPECT_TRUE(StageSystem::IsStageScene(active_at_callback));
  EXPECT_EQ(s.stages->current_scene_handle, "levels/stages/stage_lot.scene");

  // A second stage becomes current; the first stays loaded.
  s.stages->LoadStage("yard", [] {});
  EXPECT_EQ(s.CurrentStageName(), "yard");
  EXPECT_NE(s.engine.world().FindScene("stage_lot"), nullptr);

  // Unloading the last scene stage calls back once its objects are gone.
  int unloaded = 0;
  // The current stage is the template by now, yet this call unloads the scene stage loaded before
  // it.
  s.stages->UnCurrentLoadStage([&] { ++unloaded; });
  EXPECT_EQ(unloaded, 0);
  s.engine->StepFrames(3);
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(s.engine.world().FindScene("stage_lot"), nullptr);
  EXPECT_FALSE(StageSystem::IsStageScene(s.engine.world().active_scene()));
}

TEST(StageSystem, NamesKeysAndFilesThatLoadNothingNeverCallBackAndSayWhyWhenAsked) {
  Stages s;
  test::LogCapture log;
  int called = 0;
  s.stages->LoadStage("missing", [&] { ++called; });
  EXPECT_TRUE(log.Contains("LoadStage : missing   ---   ")) << "the line ends after the separator";
  s.stages->LoadStage("plain", [&] { ++called; });  // neither ending
  s.stages->LoadStage("ghost", [&] { ++called; });  // a scene key naming no file
  // One frame more than the five in which the "lot" scene finishes loading, so a callback still
  // absent is not merely late.
  s.engine->StepFrames(6);
  EXPECT_EQ(called, 0);
  EXPECT_GE(log.ErrorCount(), 1u) << "the failed scene load is reported";
  EXPECT_TRUE(log.Contains("ghost.scene"));
  EXPECT_EQ(s.CurrentStageName(), "");

  // Given somewhere to say so, each says why instead: its caller is never left waiting.
  std::vector<std::string> why;
  // The reasons are checked by position, so they must arrive in the order of these calls.
  for (const char* name : {"missing", "plain", "ghost"})
    s.stages->LoadStage(name, [&] { ++called; }, [&](const std::string& reason) { why.push_back(reason); });
  s.engine->StepFrames(6);
  EXPECT_EQ(called, 0);
  ASSERT_EQ(why.size(), 3u);
  EXPECT_NE(why[0].find("no stage \"missing\""), std::string::npos) << why[0];
  EXPECT_NE(why[1].find("stage_yard.json"), std::string::npos) << why[1];
  EXPECT_NE(why[2].find("ghost.scene' could not be loaded"), std::string::npos) << why[2];

  int unloaded = 0;
  // No frame is stepped before the check, so the callback has to run inside the call itself.
  s.stages->UnCurrentLoadStage([&] { ++unloaded; });
  EXPECT_EQ(unloaded, 1) << "no scene stage to unload: at once";
}
}  // namespace
