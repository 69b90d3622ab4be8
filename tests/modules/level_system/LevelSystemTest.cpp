// The level system and the stage controller in the booted game, on the tests' level data: twelve
// configured levels on a scene stage ("stage_lot") and a template stage ("stage_yard", levels 4
// and 12), two elements templates, and the game's trucks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/LevelRange.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/core/Clock.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "presentation/StageItemInfo.h"
#include "presentation/StageSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiDriver.h"

namespace {
// The game booted into a level (the saved one, or start_level), settled; on a fresh save, or on the
// save folder given (a later launch of the same install).
struct Level : test::GameBoot {
  std::vector<int32_t> hp;
  explicit Level(int32_t start_level = 0, const std::string& save_dir = {}) : GameBoot("levels", 0, save_dir) {
    // Must come before Start, because booting picks the level to build. With 0 the saved level is
    // used.
    DockrunStageSystem::start_level_override = start_level;
    Start({"game_defeat", "game_ui_on_revive_game"});
    // Placed between Start, which brings up the message system, and the wait for the level. That
    // way the durability sent while the first level is being built is recorded too, and tests can
    // expect hp to begin with it.
    MsgSystem::instance->RegistMsgAction("hp_update", MsgAction::Of([this](const ContentArray& c) {
      hp.push_back(At(c, 0).AsInt());
    }));
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a constructor. The test
    // body still runs after a failure here, so tests that need a level check for it themselves.
    EXPECT_TRUE(StepUntilLevelSettled()) << "level " << start_level << " never settled";
  }
  // The override is static and outlives the fixture. Left set, it would force the next boot in
  // this process into the same level instead of the saved one.
  ~Level() { DockrunStageSystem::start_level_override = 0; }
  Variant Call(const char* function, const ContentArray& param = nullptr) {
    return APISystem::instance->CallAPI("level_system", function, param);
  }
  LevelSystem& levels() { return *LevelSystem::instance; }
  DockrunSaveSystem& save() { return *DockrunSaveSystem::instance; }
  // Gives an empty string when no level is built, so a comparison with a level name fails cleanly
  // instead of dereferencing null.
  std::string LevelName() { return levels().level_config ? levels().level_config->level_name : ""; }
  // Horizontal distance (metres) from the tractor's body to the level's start point.
  float DistanceFromStart() {
    engine::Transform* body = TruckPoint("truck");
    engine::Transform* start = ElementsPoint("start_point");
    // A missing body or start point counts as hugely far away, so checks such as "under 2 m" fail
    // instead of crashing.
    if (!body || !start) return 1e9f;
    const engine::Vector3 d = body->position() - start->position();
    // Height is left out, so the truck settling on its wheels does not matter: 0.6 m along x and
    // 0.8 m along z give 1.0 m at whatever height.
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  // Counts loaded scenes only. Two would mean that the old stage stayed behind when the same stage
  // was loaded again, something a plain lookup by name could not tell.
  int ScenesNamed(const std::string& name) {
    int n = 0;
    for (const auto& s : world().scenes()) n += s->is_loaded && s->name == name;
    return n;
  }
};

TEST(LevelSystem, BuildsConfiguredAndGeneratedLevelsByNameOnTheirStagesWithTheirTrucks) {
  struct Case {
    int32_t level;
    const char* stage;
    bool template_stage;
  };
  // Level 1 stands on a scene stage and level 12 on a template stage. Level 123 lies beyond the
  // twelve configured ones, so it is generated; its stage name is drawn and not compared with a
  // fixed one, but template_stage is still checked.
  for (const Case c : {Case{1, "stage_lot", false}, Case{12, "stage_yard", true}, Case{123, nullptr, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Opened before the boot so that the error count at the end of the case covers start-up and
    // level building as well.
    test::LogCapture log;
    Level l(c.level);
    ASSERT_NE(l.levels().level_config, nullptr);
    const LevelConfig& config = *l.levels().level_config;
    EXPECT_EQ(config.level_name, DockrunStageSystem::LevelName(c.level));
    // For level 123 the list must hold at least 129 entries, although the data configures twelve,
    // so this also proves that it was extended before the level was looked up.
    EXPECT_GE(l.levels().level_list.size(), static_cast<size_t>(c.level + 6)) << "five levels ahead exist";
    if (c.stage) {
      EXPECT_EQ(config.stage_name, c.stage);
    }
    ASSERT_NE(l.truck(), nullptr);
    EXPECT_EQ(l.truck()->name, config.truck_name);
    StageItem* stage = StageSystem::instance->current_stage.Get();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->game_object()->name, config.stage_name);
    // The two kinds of stage differ in where they live: a template stage is a child of the stage
    // system's object, a scene stage is not.
    EXPECT_EQ(stage->transform()->parent() == StageSystem::instance->transform(), c.template_stage);
    EXPECT_EQ(stage->stage_info()->GetPoint("start_point"), l.ElementsPoint("start_point"))
        << "the level's own start overrides the stage's";
    EXPECT_LT(l.DistanceFromStart(), 2.0f);
    // The y part of the up vector is the cosine of the tilt, so 0.98 allows a lean of about 11
    // degrees.
    EXPECT_GT(l.TruckPoint("truck")->up().y, 0.98f) << "standing, not tipped";
    const LevelNumbers numbers = LevelNumbers::Of(config);
    EXPECT_EQ(l.levels().player_health, numbers.player_health);
    // Compares the whole list, so the durability must have been sent exactly once while the level
    // was built.
    EXPECT_EQ(l.hp, std::vector<int32_t>{numbers.player_health});
    // Equality without a tolerance: when the level has settled, nothing may have been taken off
    // its time limit yet.
    EXPECT_EQ(TimeSystem::instance->GetTimer(), static_cast<float>(numbers.level_time));
    EXPECT_EQ(log.ErrorCount(), 0u);
  }
}

TEST(LevelSystem, NextLevelCountsAndMovesOnAndResetRebuildsTheSameLevelAtItsStart) {
  Level l;
  ASSERT_EQ(l.LevelName(), "level_01");
  // Planted so that the null check after the change means something. Otherwise the field might
  // have been null all along.
  CollisionSystem::instance->last_collider = l.world().FindGameObject("wall");
  const int32_t counted = l.save().count_level;
  l.save().game_num = 4;
  l.Call("into_next_level");
  // Checked before another frame is stepped: the counter is cleared within the call itself, not
  // later with the new level.
  EXPECT_EQ(l.save().game_num, 0);
  l.engine().StepSeconds(0.45);
  EXPECT_GT(DockrunLoadCanvasSystem::instance->alpha(), 0.8f) << "the cover hides the change";
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_EQ(l.LevelName(), "level_02");
  EXPECT_EQ(l.save().ReadData().level_id, 2);
  EXPECT_EQ(l.save().count_level, counted + 1);
  EXPECT_EQ(CollisionSystem::instance->last_collider.Get(), nullptr) << "the new level forgets the last hit";
  EXPECT_EQ(l.ScenesNamed("stage_lot"), 1) << "the old stage scene is gone, the new one loaded";
  EXPECT_EQ(l.ElementsPoint("start_point")->game_object()->scene()->name, "stage_lot");
  EXPECT_LT(l.DistanceFromStart(), 2.0f);
  EXPECT_NEAR(l.TruckPoint("root_truck")->euler_angles().y, 20.0f, 1.0f) << "level 2's start is turned 20°";
  // Settled means that the level is built, not that the cover has gone. The fade needs this extra
  // time before alpha can be exactly 0.
  l.engine().StepSeconds(0.6);
  EXPECT_EQ(DockrunLoadCanvasSystem::instance->alpha(), 0.0f);

  // Moves the truck away so that the distance check after the reset shows it was put back at the
  // start.
  l.truck()->transform()->SetPosition({15, 0, 15});
  l.Call("reset_level");
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_EQ(l.LevelName(), "level_02");
  EXPECT_EQ(l.save().ReadData().level_id, 2);
  EXPECT_EQ(l.save().count_level, counted + 1) << "a retry is not an advance";
  EXPECT_LT(l.DistanceFromStart(), 2.0f);
}

TEST(LevelSystem, FromLevelSevenOfTwelveTheNextIsEightWithTheListGrownAndARetryReportsItself) {
  Level l(7);
  ASSERT_EQ(l.LevelName(), "level_07");
  l.Call("into_next_level");
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_EQ(l.LevelName(), "level_08");
  // Level 8 needs 8 + 6 = 14 entries. Twelve are too few, and as the list grows five at a time it
  // has to reach at least 17.
  EXPECT_GE(l.levels().level_list.size(), 14u);
  EXPECT_EQ(l.save().level_status, "normal");
  // The status travels in two steps: it waits in next_level_status, and building the level moves
  // it to level_status and empties the first field. Without the emptying, the following level
  // would count as a retry too.
  l.save().next_level_status = "retry";  // what the defeat panel's retry leaves
  l.Call("reset_level");
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_EQ(l.save().level_status, "retry");
  EXPECT_EQ(l.save().next_level_status, "");
}

TEST(LevelSystem, DamageToZeroLosesOnceAndAReviveRestoresDurabilityWithoutATimeLimit) {
  Level l(6);  // durability 2, 60 s
  // Drops the value sent while the level was built, so the list below holds only the results of
  // the two hits: 2 - 1 = 1, then 0.
  l.hp.clear();
  l.Call("get_hurt", Content({1}));
  EXPECT_EQ(l.CountSent("game_defeat"), 0);
  l.Call("get_hurt", Content({1}));
  EXPECT_EQ(l.hp, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(l.CountSent("game_defeat"), 1);
  EXPECT_FALSE(l.Call("get_defeat_type").AsBool()) << "lost by damage";
  // Written straight to the field, so no hp_update is sent for it. The hit of 5 would then give 3
  // - 5 = -2, which has to be reported as 0.
  l.levels().player_health = 3;
  l.Call("get_hurt", Content({5}));
  EXPECT_EQ(l.hp.back(), 0) << "never below zero";
  EXPECT_EQ(l.CountSent("game_defeat"), 2) << "one defeat for the overkill";

  l.Call("hurt_up", Content({4}));
  EXPECT_EQ(l.Call("get_player_health").AsInt(), 4) << "extra durability sends nothing";
  l.hp.clear();
  // Driving is switched off first so that get_drive returning true at the end proves
  // continue_level switched it on again.
  APISystem::instance->CallAPI("truck_control_system", "set_drive", Content({false}));
  engine::GameObject* wall = l.world().FindGameObject("wall");
  ASSERT_NE(wall, nullptr);
  CollisionSystem::instance->last_collider = wall;  // the wreck
  l.Call("continue_level");
  EXPECT_FALSE(wall->active_self()) << "the entity last hit goes, so the truck does not restart inside it";
  // The revive sets durability to the level's own 2. It neither keeps the 4 gained just before nor
  // adds to it.
  EXPECT_EQ(l.Call("get_player_health").AsInt(), 2);
  EXPECT_EQ(l.hp, std::vector<int32_t>{2});
  EXPECT_EQ(l.CountSent("game_ui_on_revive_game"), 1);
  EXPECT_EQ(TimeSystem::instance->GetTimer(), -1.0f) << "a revived level has no time limit";
  EXPECT_TRUE(APISystem::instance->CallAPI("truck_control_system", "get_drive", nullptr).AsBool());

  // The named functions that read the level.
  EXPECT_EQ(l.Call("get_level_info_timer").AsString(), "60");
  // The level record keeps its numbers as text, and these functions hand that text out unchanged,
  // hence strings here but an integer from get_player_health.
  EXPECT_EQ(l.Call("get_level_info_hp").AsString(), "2");
  EXPECT_EQ(l.Call("get_level_info").AsRecord<LevelConfig>()->level_name, "level_06");
  EXPECT_EQ(l.Call("get_level_list_count").AsInt(), static_cast<int32_t>(l.levels().level_list.size()));
  l.Call("set_defeat_type", Content({true}));
  EXPECT_TRUE(l.Call("get_defeat_type").AsBool());
  // A null argument is accepted and leaves an empty name.
  l.Call("set_current_stage_name", Content({nullptr}));
  EXPECT_EQ(l.levels().scene_name, "");
  EXPECT_TRUE(l.Call("no_such_function").is_null());
}

TEST(LevelSystem, AWinsInterstitialWaitsThirtySecondsAfterTheLastOneClosedARetrysNever) {
  Level l;
  auto shows = [] {
    int n = 0;
    for (const auto& r : engine::AdMediationSdk::Current().requests())
      n += r.op == engine::AdRequest::Op::Show && r.kind == engine::AdKind::Interstitial;
    return n;
  };
  l.engine().StepSeconds(1);  // the interstitial has loaded
  test::LogCapture log;
  const float now = engine::Time::realtime_since_startup();
  const int32_t inter = l.save().inter_times;
  // Backdates the time stamp instead of waiting. The values 25 and 31 lie on either side of the
  // thirty-second limit, and a refused request must change neither the save counter nor the ad
  // requests.
  l.levels().m_adv_time = now - 25;
  l.levels().ShowInterstitialAd(true);
  EXPECT_TRUE(log.Contains("当前广告CD：25"));
  EXPECT_EQ(l.save().inter_times, inter);
  EXPECT_EQ(shows(), 0);
  l.levels().m_adv_time = now - 31;
  l.levels().ShowInterstitialAd(true);
  EXPECT_EQ(l.save().inter_times, inter + 1);
  EXPECT_TRUE(log.Contains("inter_type:win"));
  EXPECT_EQ(shows(), 1);
  l.engine().StepSeconds(1);
  test::UiDriver(l.engine()).Press("ad_overlay", "close");
  l.engine().StepFrames(2);
  // The stamp was set to now - 31 before the show, so a value above now can only have been written
  // since, with the closing of the ad.
  EXPECT_GT(l.levels().m_adv_time, now) << "the pause counts from the close";
  l.engine().StepSeconds(1);  // the next interstitial has loaded
  // An ad is ready again, so only the fresh stamp can hold this one back. The retry call that
  // follows uses the same stamp and still shows, which proves that it skips the wait.
  l.levels().ShowInterstitialAd(true);
  EXPECT_EQ(shows(), 1);
  l.levels().ShowInterstitialAd(false);
  EXPECT_EQ(shows(), 2);
  EXPECT_TRUE(log.Contains("inter_type:retry"));
}

// Leaving mends: a double request, a name that finds no scene, a template stage.
TEST(LevelSystem, LeavingTwiceAdvancesOnce) {
  Level l;
  l.Call("into_next_level");
  // Sent in the same frame as the first request, before the old level has begun to go. It must be
  // dropped, not queued.
  l.Call("into_next_level");
  ASSERT_TRUE(l.StepUntilLevelSettled());
  // Gives a wrongly queued second leave time to show itself; without the wait the test could end
  // before level 3 was built.
  l.engine().StepSeconds(2);
  EXPECT_EQ(l.LevelName(), "level_02");
  // One message comes from the level built at boot and one from the next level. A third would mean
  // that a level was built twice.
  EXPECT_EQ(l.CountSent("set_truck_rig"), 2) << "one level built after the first";
}

TEST(LevelSystem, ALeaveThatFindsNoSceneStillUnloadsTheStageAndBuildsTheNextLevel) {
  Level l;
  test::LogCapture log;
  DockrunStageSystem::instance->UnLoadStage("no_such_scene", true);
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_TRUE(log.Contains("Scene is not loaded : no_such_scene"));
  EXPECT_EQ(l.LevelName(), "level_02");
  EXPECT_EQ(l.ScenesNamed("stage_lot"), 1);
  l.engine().StepSeconds(0.6);
  EXPECT_EQ(DockrunLoadCanvasSystem::instance->alpha(), 0.0f);
}

TEST(LevelSystem, LeavingATemplateStageKeepsTheStartUpSceneAndRemovesTheStageAndElements) {
  Level l(4);
  ASSERT_EQ(l.levels().level_config->stage_name, "stage_yard");
  EXPECT_EQ(l.world().active_scene()->name, "startup") << "a template stage names the start-up scene";
  l.Call("into_next_level");
  ASSERT_TRUE(l.StepUntilLevelSettled());
  EXPECT_EQ(l.LevelName(), "level_05");
  EXPECT_EQ(l.ScenesNamed("startup"), 1);
  // Had the start-up scene been unloaded with the stage, the message system would be gone with it.
  ASSERT_NE(MsgSystem::instance, nullptr);
  EXPECT_EQ(l.world().FindGameObject("stage_yard"), nullptr);
  EXPECT_EQ(l.world().FindGameObject("lot_elements_b"), nullptr) << "level 4's elements";
  EXPECT_NE(l.world().FindGameObject("lot_elements_a"), nullptr) << "level 5's elements";
}

TEST(LevelSystem, ALevelListThatCannotGrowOrAMissingLevelNeverHangsNorLeavesTheCoverUp) {
  Level l;
  test::LogCapture log;
  l.levels().level_list.clear();
  // Generated levels are copies of listed ones, so an empty list gains nothing from an extension.
  // A loop that waits for the length to be reached has to notice this, or the call would not
  // return.
  DockrunStageSystem::instance->AddLevel(10);
  EXPECT_TRUE(l.levels().level_list.empty());
  // Raises the cover as a level change would. The failing build then has to lift it, since no
  // settled level will follow to do so.
  DockrunLoadCanvasSystem::instance->FadeOut();
  l.engine().StepSeconds(0.6);
  l.Call("build_level", Content({"level_09"}));
  EXPECT_EQ(l.levels().level_config, nullptr);
  EXPECT_TRUE(log.Contains("no level \"level_09\"", engine::Log::Level::Warning));
  l.engine().StepSeconds(0.6);
  EXPECT_EQ(DockrunLoadCanvasSystem::instance->alpha(), 0.0f);
}

TEST(LevelSystem, ARecordWhoseNumbersAreNotNumbersIsRefusedNamingTheFileLevelAndFieldAndTheCoverLifts) {
  Level l;
  test::LogCapture log;
  // A copy, so that spoiling its fields leaves the real level 1 in the list intact. The copy also
  // carries the file name that the warning must quote.
  auto bad = std::make_shared<LevelConfig>(*l.levels().level_list[0]);
  ASSERT_FALSE(bad->file.empty()) << "records keep the file they came from";
  bad->level_name = "level_bad";
  bad->level_time = "thirty";
  l.levels().level_list.push_back(bad);
  DockrunLoadCanvasSystem::instance->FadeOut();
  l.engine().StepSeconds(0.6);
  l.Call("build_level", Content({"level_bad"}));
  EXPECT_EQ(l.levels().level_config, nullptr) << "refused, as a name not in the list";
  EXPECT_TRUE(log.Contains(bad->file + ": level 'level_bad': level_time \"thirty\" is not a whole number",
                           engine::Log::Level::Warning));
  l.engine().StepSeconds(0.6);
  EXPECT_EQ(DockrunLoadCanvasSystem::instance->alpha(), 0.0f) << "the player is not left on the cover";
}
// A damaged or edited save record may hold any level number; the game starts the nearest level it
// plays, names the value, and grows the level list no further than that level needs.
TEST(LevelSystem, ASavedLevelOutsideThePlayableRangeStartsTheNearestPlayableLevel) {
  struct Case {
    int32_t saved;
    int32_t played;
  };
  // Covers both ends of the range. INT32_MAX is the harshest case, because adding even 1 to it
  // before limiting it would overflow.
  for (const Case c : {Case{10'000'000, LevelRange::kLast}, Case{INT32_MAX, LevelRange::kLast}, Case{0, 1}, Case{-5, 1}}) {
    SCOPED_TRACE("saved level " + std::to_string(c.saved));
    test::TempDir save;
    {
      // The first run starts on a valid level and then writes the bad number into the record. Its
      // scope closes before the second launch, which starts with no override and so has to read
      // that record.
      Level first(2, save.path());
      first.save().level_id = c.saved;
      first.save().SaveData();
    }
    test::LogCapture log;
    Level again(0, save.path());
    EXPECT_EQ(again.LevelName(), DockrunStageSystem::LevelName(c.played));
    EXPECT_TRUE(log.Contains("save file 'dockrun_game_data': level_id " + std::to_string(c.saved) +
                             " is outside the levels 1 to 20000, playing level " + std::to_string(c.played)));
    // For the last level, 20000, growing from 12 by fives first reaches the needed 20006 at 20007,
    // within the bound of 20011. For level 1 the bound is 12, so the list may not have grown at
    // all.
    EXPECT_LE(again.levels().level_list.size(), static_cast<size_t>(c.played + 11)) << "grown as far as that level needs";
    EXPECT_EQ(again.save().ReadData().level_id, c.played) << "saved back in range";
    // The step past the end is tried only from the last level. The cases limited to level 1 are
    // finished here.
    if (c.played != LevelRange::kLast) continue;
    again.Call("into_next_level");
    ASSERT_TRUE(again.StepUntilLevelSettled());
    EXPECT_EQ(again.LevelName(), DockrunStageSystem::LevelName(LevelRange::kLast)) << "the last level is played again";
    EXPECT_EQ(again.save().ReadData().level_id, LevelRange::kLast);
  }
}

// What each generated level holds (the configured twenty come first in the shipped game).
std::vector<std::string> GeneratedLevels() {
  std::vector<std::string> out;
  const auto& list = LevelSystem::instance->level_list;
  // Index 20 is level 21, the first generated one in the shipped list. The configured levels are
  // left out because they are the same on every launch anyway and would hide a list that had not
  // grown.
  for (size_t i = 20; i < list.size(); ++i) {
    const LevelConfig& c = *list[i];
    out.push_back(c.level_name + " " + c.stage_name + " " + c.elements_prefabs + " " + c.truck_name + " " + c.level_type +
                  " " + c.level_time);
  }
  return out;
}

// The player's saved level must stay the level they reached: the draw of the generated levels may
// depend on the install, never on what else a run drew.
TEST(LevelSystem, AGeneratedLevelHoldsTheSameContentOnEveryLaunchOfAnInstall) {
  test::TempDir save;
  std::vector<std::string> first;
  // The seed is changed between the launches while the save folder is kept, so matching lists must
  // come from something stored with the install.
  for (const uint64_t seed : {1, 2}) {
    // The first launch is sent to level 26, which is a generated one. The second has no override
    // and must find 26 in the save record.
    DockrunStageSystem::start_level_override = seed == 1 ? 26 : 0;
    test::GameBoot launch({"", seed, save.path(), false, true, {}, {}});
    ASSERT_TRUE(launch.StepUntilLevelSettled());
    ASSERT_NE(LevelSystem::instance->level_config, nullptr);
    EXPECT_EQ(LevelSystem::instance->level_config->level_name, "level_26");
    if (first.empty()) {
      first = GeneratedLevels();
      // Guards the later comparison against passing on two empty lists. Level 26 needs 32 entries,
      // which leaves 12 after the configured twenty.
      EXPECT_GE(first.size(), 10u);
    } else {
      EXPECT_EQ(GeneratedLevels(), first) << "the second launch, another seed, the same levels";
    }
  }
  // This test boots through GameBoot directly and not through Level, whose destructor would
  // otherwise clear the override.
  DockrunStageSystem::start_level_override = 0;
}
}  // namespace
