// The game from a fresh install to a playable first level, and from the shipped level list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "presentation/LayerSystem.h"
#include "presentation/SpriteSystem.h"
#include "runtime/APISystem.h"
#include "runtime/ConfigSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiDriver.h"

namespace {
// Index of the first log line containing text, or -1.
int LineOf(const test::LogCapture& log, const std::string& text) {
  for (size_t i = 0; i < log.lines.size(); ++i)
    if (log.lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}
long long FrameOf(const test::GameBoot& b, const std::string& name) {
  for (const auto& s : b.sent())
    if (s.name == name) return s.frame;
  return -1;
}

TEST(LevelBoot, AFreshInstallBootsIntoAReadyFirstLevel) {
  test::GameBoot b;
  test::LogCapture log;
  b.Start({"build_all_config_finish", "hp_update", "update_top_level_ui", "unpdate_truck_start", "unpdate_truck_finish",
           "PlayEffect", "game_ui_hide_all_panels", "game_ui_show_all_panels", "game_ui_update_time_text"});
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  EXPECT_LT(b.engine().clock().frame_count(), 60) << "a scene stage loads over a few frames";

  // The start-up's frames: configuration at step 0 (frame 3), the level built at step 7 (frame 10),
  // its stage scene frames later, then three frames of settling.
  EXPECT_EQ(FrameOf(b, "build_all_config_finish"), 3);
  const long long built = FrameOf(b, "hp_update");
  EXPECT_GT(built, 10);
  EXPECT_EQ(FrameOf(b, "update_top_level_ui"), built);
  EXPECT_EQ(FrameOf(b, "PlayEffect"), built);
  EXPECT_EQ(FrameOf(b, "unpdate_truck_start"), built + 1);
  EXPECT_EQ(FrameOf(b, "unpdate_truck_finish"), built + 2);
  EXPECT_EQ(FrameOf(b, "set_truck_rig"), built + 3);
  EXPECT_EQ(FrameOf(b, "game_ui_hide_all_panels"), 10) << "the first level is a steering lesson, typed at build";
  EXPECT_EQ(FrameOf(b, "game_ui_show_all_panels"), built) << "no opening show: ready at once";
  const int stage_line = LineOf(log, "LoadStage : stage_lot");
  const int done_line = LineOf(log, "start-up done: login 1, level 1");
  ASSERT_GE(stage_line, 0);
  EXPECT_LT(LineOf(log, "boot: load_modules (frame 3)"), stage_line);
  EXPECT_LT(LineOf(log, "当前关卡类型为teach_01"), stage_line);
  EXPECT_LT(stage_line, done_line) << "the level is asked for before the start-up reports the login";
  EXPECT_LT(done_line, LineOf(log, "gvra_pub_progress_levelloading"));
  EXPECT_EQ(log.ErrorCount(), 0u);

  // The record was written in the last step.
  const DockrunSaveSystem::DockrunGameData saved = DockrunSaveSystem::instance->ReadData();
  EXPECT_EQ(saved.total_logintimes, 1);
  EXPECT_EQ(saved.level_id, 1);

  // Ready: truck on its start point, clock and durability set, controls waiting for the first touch.
  ASSERT_NE(LevelSystem::instance, nullptr);
  EXPECT_EQ(LevelSystem::instance->level_config->level_name, "level_01");
  engine::Transform* body = b.TruckPoint("truck");
  engine::Transform* start = b.ElementsPoint("start_point");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(body->position().x, start->position().x, 1.0f);
  EXPECT_NEAR(body->position().z, start->position().z, 3.0f);
  EXPECT_LT(std::abs(body->position().y - start->position().y), 1.5f);
  EXPECT_EQ(LevelSystem::instance->player_health, 3);
  EXPECT_EQ(TimeSystem::instance->GetTimer(), -1.0f);
  EXPECT_FALSE(TimeSystem::instance->is_counting_down());
  EXPECT_FALSE(TimeSystem::instance->is_paused());
  ASSERT_FALSE(b.sent().empty());
  auto* controls = b.world().FindGameObject("truck_control")->GetComponentInChildren<TruckControlSystem>();
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->is_pause_control);
  EXPECT_TRUE(controls->is_drive);

  // The cover fades out of sight and stops taking touches; the services the level uses are up.
  b.engine().StepSeconds(0.6);
  EXPECT_EQ(DockrunLoadCanvasSystem::instance->alpha(), 0.0f);
  EXPECT_FALSE(DockrunLoadCanvasSystem::instance->canvas_group.Get()->blocks_raycasts);
  EXPECT_EQ(LayerSystem::instance->GetLayer("FinishArea"), 1u << 8);
  EXPECT_NE(SpriteSystem::instance->GetSprite("common", "coin"), nullptr) << "the icon list was built at start-up";
  ASSERT_NE(b.world().FindGameObject("Main Camera"), nullptr);
}

// The first level as a player meets it: the cover lifts, the wheel takes the first touch, the clock
// starts, the truck drives off its start; a retry brings it back with the clock waiting again.
TEST(LevelBoot, TheFirstTouchOnTheWheelStartsTheClockAndDrivesTheTruck) {
  test::GameBoot b;
  b.Start();
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  b.engine().StepSeconds(0.6);
  test::UiDriver ui(b.engine());
  const engine::Vector2 wheel = ui.CenterOf("ModuleSystem", "steering_root");
  ui.Down(wheel);
  EXPECT_TRUE(TimeSystem::instance->is_counting_down()) << "the first touch starts the level clock";
  engine::Transform* body = b.TruckPoint("truck");
  const engine::Vector3 start = body->position();
  b.engine().StepSeconds(2.0);
  ui.Up(wheel);
  const engine::Vector3 moved = body->position() - start;
  EXPECT_GT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.5f) << "holding the wheel drives";

  APISystem::instance->CallAPI("level_system", "reset_level", nullptr);
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  EXPECT_FALSE(TimeSystem::instance->is_counting_down()) << "the rebuilt level waits for its first touch";
  EXPECT_LT(std::abs(b.TruckPoint("truck")->position().z - b.ElementsPoint("start_point")->position().z), 3.0f);
}

// A shipped level names its truck's show style: the opening show plays and its end makes the level
// ready, once (the levels of the tests' data name none and are ready at once).
TEST(LevelBoot, AShippedLevelIsReadyWhenItsOpeningShowEnds) {
  const std::string config = test::GameDataDir() + "/config/level_config.json";
  if (!std::filesystem::exists(config)) GTEST_SKIP() << "no shipped level list (" << config << ")";
  test::GameBoot b("");
  test::LogCapture log;
  b.Start();
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  ASSERT_NE(LevelSystem::instance->timelineReciver.Get(), nullptr) << "the level's cue receiver";
  auto ready_lines = [&] {
    int n = 0;
    for (const auto& line : log.lines) n += line.text.rfind("当前关卡类型为", 0) == 0;
    return n;
  };
  EXPECT_EQ(ready_lines(), 1) << "typed at build, not ready yet";
  b.engine().StepSeconds(12);
  EXPECT_TRUE(log.Contains("level_ready"));
  EXPECT_EQ(ready_lines(), 2) << "ready once, when the show ends";
  EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST(LevelBoot, TheLevelOptionStartsAtThatLevelAndSavesIt) {
  test::GameBoot b;
  DockrunStageSystem::start_level_override = 7;
  b.Start();
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  EXPECT_EQ(DockrunStageSystem::start_level_override, 0) << "used once";
  EXPECT_EQ(LevelSystem::instance->level_config->level_name, "level_07");
  EXPECT_EQ(DockrunSaveSystem::instance->ReadData().level_id, 7);
}

// Every level of the shipped level list, each from boot (the --level path): built without an
// error line, the truck standing on the ground at its start and not inside anything.
TEST(ShippedLevels, EveryLevelBuildsFromBootWithTheTruckOnTheGroundAndClearOfWalls) {
  const std::string config = test::GameDataDir() + "/config/level_config.json";
  if (!std::filesystem::exists(config)) GTEST_SKIP() << "no shipped level list (" << config << ") to build";
  size_t count = 0;
  {
    test::GameBoot b("");
    b.Start();
    ASSERT_TRUE(b.StepUntilLevelSettled(300)) << "level 1 never settled";
    for (const LevelConfigList& file : ConfigSystem::instance->BuildConfig<LevelConfigList>("level_config"))
      count += file.levels.size();
  }
  ASSERT_GT(count, 0u);
  for (size_t n = 1; n <= count; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    test::GameBoot b("");
    test::LogCapture log;
    DockrunStageSystem::start_level_override = static_cast<int32_t>(n);
    b.Start();
    const bool settled = b.StepUntilLevelSettled(300);
    DockrunStageSystem::start_level_override = 0;
    ASSERT_TRUE(settled);
    b.engine().StepSeconds(1.0);
    EXPECT_EQ(log.ErrorCount(), 0u);
    for (const auto& line : log.lines)
      if (line.level != engine::Log::Level::Info) ADD_FAILURE() << line.text;
    engine::Transform* body = b.TruckPoint("truck");
    engine::Transform* start = b.ElementsPoint("start_point");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(start, nullptr);
    const engine::Vector3 d = body->position() - start->position();
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 3.0f) << "the truck stays at its start";
    EXPECT_GT(body->up().y, 0.97f) << "standing, not tipped";
    engine::PhysicsWorld& physics = b.services().physics;
    const engine::PhysicsLayers& layers = physics.layers();
    engine::RaycastHit hit;
    engine::QueryFilter ground;
    ground.layer_mask = layers.GetMask({"Ground"});
    ground.triggers = engine::QueryTriggers::Ignore;
    EXPECT_TRUE(physics.Raycast(body->position() + engine::Vector3{0, 2, 0}, {0, -1, 0}, &hit, 6.0f, ground))
        << "ground under the truck";
    engine::QueryFilter solid;
    solid.layer_mask = layers.GetMask({"Obstacle", "AirWall", "AiCar", "Default"});
    solid.triggers = engine::QueryTriggers::Ignore;
    for (auto* box : b.truck()->GetComponentsInChildren<engine::BoxCollider>()) {
      if (box->is_trigger) continue;
      engine::Transform* t = box->transform();
      const engine::Vector3 scale = t->lossy_scale();
      const engine::Vector3 half{box->size.x * scale.x * 0.5f, box->size.y * scale.y * 0.5f, box->size.z * scale.z * 0.5f};
      for (engine::Collider* other : physics.OverlapBox(t->TransformPoint(box->center), half, t->rotation(), solid))
        if (!other->transform()->IsChildOf(b.truck()->transform()))
          ADD_FAILURE() << "the truck's " << t->game_object()->name << " is inside " << other->game_object()->Path();
    }
  }
}
}  // namespace
