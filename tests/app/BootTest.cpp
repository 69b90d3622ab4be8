/*
 * Boots the game inside the test process from its start-up scene, steps the frames by hand and
 * checks what start-up leaves behind: log lines, bulletins, singletons, loaded modules and files
 * in the save folder. The order is the same throughout: build the engine, build the services on
 * it, register the game classes, load the scene, and only then step. The game's systems are
 * reached through static instance pointers, so they are read while the engine of that test is
 * still alive. Tests that need a save folder of their own build by hand the parts that Booted
 * bundles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "EndPointProgress/EndPointProgressController.h"
#include "app/GameStart.h"
#include "boot/Loader.h"
#include "engine/core/Log.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "presentation/CameraSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
/// The game as dockrun starts it: every class registered, the game's services, the game's data.
struct Booted {
  // The engine must stay declared before the services: members are built in this order, the
  // services are constructed from the engine, and they are destroyed first.
  test::TestEngine engine;
  GameServices services{*engine};
  Booted() { RegisterGameClasses(); }
};

TEST(Boot, TheStartUpSceneSendsItsBulletinsAndLoadsTheStartUpModuleOnItsFrames) {
  Booted b;
  test::LogCapture log;
  b.services.scenes.LoadScene(kStartupScene);
  b.engine->StepFrames(5);
  std::vector<std::string> boot;
  // Keeps the lines that start with the prefix: rfind with position 0 can match only at the very
  // beginning.
  for (const auto& line : log.lines)
    if (line.text.rfind("boot: ", 0) == 0) boot.push_back(line.text);
  // Whole lists are compared, so an extra, missing or reordered boot line fails as well as a wrong
  // frame number.
  EXPECT_EQ(boot, (std::vector<std::string>{"boot: on_download_finish (frame 1)", "boot: on_load_intem_info_start (frame 1)",
                                             "boot: load_modules (frame 3)", "boot: on_load_intem_info_finish (frame 4)"}));
  EXPECT_EQ(log.ErrorCount(), 0u);
  // A listener registering after start-up still gets the first bulletin, once, with frame 1's time.
  struct Late : engine::Component {
    std::vector<float> times;
    void On(const ContentArray& c) { times.push_back(At(c, 0).AsFloat()); }
  };
  auto* late = b.engine.world().CreateGameObject("late")->AddComponent<Late>();
  // No frame is stepped after this, so the late call has to come from within the registration
  // itself.
  MsgSystem::instance->RegistMsgAction("on_download_finish", MakeCallback(late, &Late::On));
  // One element means one call; 1/60 is the time of frame 1 at 60 frames a second, although five
  // frames have passed by now.
  EXPECT_EQ(late->times, std::vector<float>{1.0f / 60.0f});
}

TEST(Boot, WithNoCatalogueTheBootSendsItsBulletinsAndLoadsNothing) {
  Booted b;
  test::LogCapture log;
  b.services.scenes.LoadScene(kStartupScene);
  // Has to happen between loading the scene and the first step, while the loader has not yet run a
  // frame with its paths.
  b.engine.world().FindGameObject("Loader")->GetComponent<Kestrel::Loader>()->local_info_paths.clear();
  b.engine->StepFrames(5);
  EXPECT_TRUE(log.Contains("on_load_intem_info_finish"));
  EXPECT_FALSE(log.Contains("start-up done"));
  EXPECT_EQ(MsgSystem::instance->bulletin_msgs.size(), 3u);
}

// The start-up sequence over two launches on the same files: the first-install event once, the
// record written and counted, the ads and analytics started, the driving modules loaded.
TEST(Boot, StartUpRunsItsStepsOnePerFrameAndCountsLaunches) {
  // The folder outlives the loop while the engine, services and log are rebuilt on each pass, so
  // the second launch finds the files the first one left.
  test::TempDir folder;
  for (int launch = 1; launch <= 2; ++launch) {
    test::TestEngine engine(0, {}, folder.path());
    GameServices services{*engine};
    RegisterGameClasses();
    test::LogCapture log;
    services.scenes.LoadScene(kStartupScene);
    // Step n runs in frame n + 3. Nine frames therefore end with step 6, and the single frame
    // after them runs step 7, which logs the end of start-up.
    engine->StepFrames(9);
    EXPECT_FALSE(log.Contains("start-up done")) << "steps 0..7 run in frames 3..10";
    engine->StepFrame();
    EXPECT_TRUE(log.Contains("start-up done: login " + std::to_string(launch))) << launch;
    // Comparing with launch == 1 checks both sides: the event must be there in the first pass and
    // absent in the second.
    EXPECT_EQ(log.Contains("gvra_pub_progress_res:"), launch == 1) << "the first-install event, first launch only";
    EXPECT_TRUE(log.Contains("gvra_pri_progress_login:"));
    const engine::AdMediationSdk* ads = engine::AdMediationSdk::Find();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(std::any_of(ads->requests().begin(), ads->requests().end(),
                            [](const engine::AdRequest& r) { return r.op == engine::AdRequest::Op::Load; }))
        << "the ad module loads its ads once the mediation service is up";
    EXPECT_EQ(log.ErrorCount(), 0u);
    ASSERT_NE(DockrunSaveSystem::instance, nullptr);
    EXPECT_EQ(DockrunSaveSystem::instance->ReadData().total_logintimes, launch);
    EXPECT_TRUE(DockrunSaveSystem::instance->ReadData().is_first) << "set at the first launch and kept";
    EXPECT_NE(engine.world().FindGameObject("truck_control"), nullptr) << "step 3 loads the driving modules";
    EXPECT_NE(engine.world().FindGameObject("truck_game_logic"), nullptr);
    EXPECT_NE(engine.world().FindGameObject("ads_behavior"), nullptr);
    EXPECT_NE(engine.world().FindGameObject("camera_control_system"), nullptr);
    engine->StepFrames(5);
  }
  // Checked after the loop, when both engines are gone, so the events must really have reached the
  // disk.
  EXPECT_TRUE(std::filesystem::exists(folder.File("analytics/attribution_events.jsonl")));
}

// A record that is there but cannot be read is no first launch. A link pointing at itself stands for
// it: running as root, permission bits would not stop the read.
TEST(Boot, AnUnreadableRecordSendsNoFirstInstallEventAndStaysAsItWas) {
  test::TempDir folder;
  std::filesystem::create_directories(folder.File("Save"));
  // The relative target is resolved inside Save, so the link leads back to itself: the directory
  // entry exists, but opening it fails. The folder has to be created first.
  std::filesystem::create_symlink("dockrun_game_data", folder.File("Save/dockrun_game_data"));
  test::TestEngine engine(0, {}, folder.path());
  GameServices services{*engine};
  RegisterGameClasses();
  test::LogCapture log;
  services.scenes.LoadScene(kStartupScene);
  engine->StepFrames(10);
  // Start-up still completes, and the count begins at 1 because no earlier count could be read.
  EXPECT_TRUE(log.Contains("start-up done: login 1"));
  EXPECT_TRUE(log.Contains("dockrun_game_data' cannot be read"));
  EXPECT_FALSE(log.Contains("gvra_pub_progress_res:"));
  EXPECT_FALSE(DockrunSaveSystem::instance->is_first);
  // is_symlink looks at the entry itself without following it. Had a save replaced the record, an
  // ordinary file would stand here.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("Save/dockrun_game_data"))) << "not written over at the end of start-up";
}

TEST(Boot, TheStartUpSceneHoldsTheSingletonsWithTheInstallationsArchiveKey) {
  Booted b;
  b.services.scenes.LoadScene(kStartupScene);
  ASSERT_NE(DockrunSaveSystem::instance, nullptr);
  // Only the length is checked, since the key belongs to the installation and has no fixed value
  // to compare with.
  EXPECT_EQ(DockrunSaveSystem::instance->archive_key.size(), 8u);
  EXPECT_NE(CollisionSystem::instance, nullptr);
  ASSERT_NE(EndPointProgressController::Instance, nullptr);
  EXPECT_EQ(EndPointProgressController::Instance->randomPointList.size(), 200u) << "the finish measurement's jitter";
  DockrunSaveSystem::instance->SaveData();  // the key is set: the record can be written
  b.engine->StepFrame();                     // at the end of the frame
  EXPECT_TRUE(std::filesystem::exists(b.engine.save_dir().File("Save/dockrun_game_data")));
  ASSERT_NE(CameraSystem::instance, nullptr);
  EXPECT_NE(CameraSystem::instance->GetMainCameraBrain(), nullptr) << "the main camera carries the rig's brain";
}
}  // namespace

#include "ads_behavior/AdsSystem.h"
#include "tests/support/UiDriver.h"

namespace {
// A player's rewarded ad in the booted game: it covers the screen until Close is pressed, and pays
// only when it was watched long enough.
TEST(Boot, ARewardedAdCoversTheScreenUntilThePlayerClosesIt) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    Booted b;
    b.services.scenes.LoadScene(kStartupScene);
    // The script must be set before the frames below, because the ads are loaded during start-up.
    engine::AdMediationSdk::Current().SetDefaultScript(engine::AdKind::Rewarded, engine::AdScript{.latency = 0, .watch_seconds = 3});
    b.engine->StepSeconds(1.0);  // start-up done, ads loaded
    ASSERT_TRUE(AdsSystem::instance->IsRewardAdReady("mediation"));
    std::vector<std::string> calls;
    AdsSystem::instance->ShowRewardAd(AdsAction::Of([&] { calls.push_back("complete"); }),
                                      AdsAction::Of([&] { calls.push_back("failed"); }),
                                      AdsAction::Of([&] { calls.push_back("close"); }), "mediation");
    b.engine->StepFrames(2);
    test::UiDriver ui(*b.engine);
    EXPECT_TRUE(ui.Active("ad_overlay", "screen"));
    // The ad needs 3 seconds of watching: 3.5 passes that mark, 1.0 stays short of it even with
    // the few frames around it.
    b.engine->StepSeconds(watched ? 3.5 : 1.0);
    EXPECT_TRUE(ui.Active("ad_overlay", "screen")) << "only the player closes it";
    ui.Press("ad_overlay", "close");
    b.engine->StepFrames(2);
    EXPECT_FALSE(ui.Active("ad_overlay", "screen"));
    // The order counts: the reward comes before the close. Closing early reports the close alone,
    // without a "failed" call.
    const std::vector<std::string> expected = watched ? std::vector<std::string>{"complete", "close"}
                                                      : std::vector<std::string>{"close"};
    EXPECT_EQ(calls, expected);
  }
}
}  // namespace
