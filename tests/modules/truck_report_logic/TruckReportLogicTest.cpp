/*
 * Drives a gliding truck body through the report logic and checks how the travelled path becomes
 * numbered samples, how far each sample lies from a stored route, and where the results go. The
 * fixture builds a small world on a temporary data folder. The module is loaded first, and then
 * messages start the run, stop it, and tell of a defeat or win, with frames stepped in between.
 * Depending on the settings and a static folder name, the same samples end up as log events and
 * save fields or as a route file. The last test needs no world: it reads the shipped route files
 * and checks their numbering and spacing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/truck_report_logic/TruckReportLogic.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "runtime/WireCalls.h"

namespace {

TEST(RoadPoints, TheOffsetIsTheDistanceToTheNearestRoutePointAndTheMeanOfNoneIsZero) {
  const std::vector<LoadPointConfig> route = {{1, 0, 2}, {2, 0, 4}, {3, 1.5f, 6}};
  struct Case {
    const char* what;
    float px, py, offset;
  };
  // Only the points count, not the lines joining them: (0, 3) lies on the line from (0, 2) to (0,
  // 4) and is still expected to be 1 away. For (3, 2) the distances are 3, about 3.6 and about
  // 4.3, so the first point wins.
  const Case cases[] = {{"on a point", 0, 4, 0}, {"beside the first", 3, 2, 3}, {"nearest is the last", 1.5f, 7, 1},
                        {"between two", 0, 3, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RoadPoints::NearestOffset(route, c.px, c.py), c.offset) << c.what;
  EXPECT_EQ(RoadPoints::NearestOffset({}, 1, 1), 999) << "no route to compare with";
  EXPECT_EQ(RoadPoints::AverageOffset({}), 0) << "no samples: 0, not not-a-number";
  // The fourth value of a sample is its offset, so the mean is (1 + 2.5) / 2 = 1.75.
  EXPECT_FLOAT_EQ(RoadPoints::AverageOffset({{1, 0, 0, 1}, {2, 0, 0, 2.5f}}), 1.75f);
}

TEST(TruckReportLogic, TheLevelNumberComesFromTheElementsNameWithoutRaisingOnAnyName) {
  struct Case {
    const char* name;
    int32_t level;
  };
  // The digits may stand at the end or in the middle, and a leading zero is dropped. Of a longer
  // run the last two digits count, so "stage123" gives 23. A name without digits, the empty one
  // included, gives 0.
  const Case cases[] = {{"elements_07", 7}, {"level_12", 12}, {"level_07_elements", 7}, {"level_3_elements", 3},
                        {"stage123", 23}, {"elements", 0}, {"", 0}, {"x9", 9}};
  for (const Case& c : cases) EXPECT_EQ(TruckReportLogic::LevelNumberOfElements(c.name), c.level) << c.name;
}

// A truck body that glides at a set velocity (no gravity, nothing to hit), handed out as the current
// truck; the save record, the event reporter, a level list whose first level's elements are
// "level_07_elements", and the module on a template whose settings are files of a data folder.
struct Roads {
  // Declared before the engine so that it is destroyed after it: the folder outlives the world
  // that was started on it.
  test::TempDir data;
  std::unique_ptr<test::TestEngine> engine;
  // The world owns this body and the logic below; both pointers are valid only as long as the
  // engine.
  engine::Rigidbody* body = nullptr;
  TruckReportLogic* logic = nullptr;
  // Members are built before the constructor's body runs, so the log already captures while the
  // world is being set up.
  test::LogCapture log;

  explicit Roads(const std::string& roadpoint = R"({"is_write": false, "interval": 2})",
                 const std::string& route = R"([{"point_times": 1, "point_x": 0, "point_y": 2},
                                                {"point_times": 2, "point_x": 0.5, "point_y": 4}])") {
    engine::Files::WriteAtomic(data.File("config/roadpoint_config.json"), roadpoint);
    // An empty route leaves the file out while the module's list further down still names it,
    // which is how a test gets a level without a route.
    if (!route.empty()) engine::Files::WriteAtomic(data.File("config/level_point_7.json"), route);
    engine = std::make_unique<test::TestEngine>(0, data.path());
    auto& world = engine->world();
    world.CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    world.CreateGameObject("APISystem")->AddComponent<APISystem>();
    auto* services = world.CreateGameObject("Dockrun");
    // The level played is number 1 in the list, while its elements' name says 7. The two differ on
    // purpose of the checks: a route for level 7 shows that the number was taken from the name.
    services->AddComponent<DockrunSaveSystem>()->level_id = 1;
    services->AddComponent<DockrunReportSystem>();
    auto* levels = world.CreateGameObject("level_system")->AddComponent<LevelSystem>();
    LevelSystem::instance = levels;
    auto config = std::make_shared<LevelConfig>();
    config->elements_prefabs = "level_07_elements";
    levels->level_list.push_back(config);

    engine::GameObject* truck = world.CreateGameObject("truck");
    engine::GameObject* tractor = world.CreateGameObject("tractor", truck->transform());
    // The start is away from the origin, so samples near x = 0 can only come out if positions are
    // taken relative to where the run began.
    tractor->transform()->SetPosition({10, 0.5f, -3});
    tractor->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    body = tractor->AddComponent<engine::Rigidbody>();
    body->use_gravity = false;
    truck->AddComponent<CommonInfo>()->points.push_back({"truck", tractor->transform()});
    APISystem::instance->RegistAPI("truck_system", [truck](const std::string& f, const ContentArray&) {
      return f == "get_current_truck" ? Variant(static_cast<engine::Object*>(truck)) : Variant();
    });

    engine::GameObject* module = world.CreateGameObject("truck_report_logic");
    auto* info = module->AddComponent<ModuleItemInfo>();
    info->module_configs.push_back({"roadpoint_config", {"config/roadpoint_config.json"}});
    info->module_configs.push_back({"level_point_7", {"config/level_point_7.json"}});
    logic = module->AddComponent<TruckReportLogic>();
    logic->item_info = engine::Handle<BundleItemInfo>(info);
  }
  ~Roads() {
    // The folder name and the level system pointer are static and would carry over into the next
    // test. Both are reset here, before the members, and with them the world, are destroyed.
    TruckReportLogic::record_folder.clear();
    LevelSystem::instance = nullptr;
  }
  DockrunSaveSystem& save() { return *DockrunSaveSystem::instance; }
  // Glides at the velocity (metres per second) for seconds of frames.
  void Glide(const engine::Vector3& velocity, float seconds) {
    // The speed stays set after the frames are done, so a later call goes on from wherever the
    // body has got to. Adding 0.5 rounds to the nearest frame: 2.5 seconds are 150 frames.
    body->SetVelocity(velocity);
    (*engine)->StepFrames(static_cast<int>(seconds * 60 + 0.5f));
  }
  int Events(const char* name) const {
    int n = 0;
    // Searching backwards from position 0 can only match at the very start, so a line counts when
    // it opens with the name, a colon and a line break, not when it merely mentions the name.
    for (const auto& line : log.lines) n += line.text.rfind(std::string(name) + ":\n", 0) == 0;
    return n;
  }
};

TEST(TruckReportLogic, FiveUnitsAtAnIntervalOfTwoGiveTwoSamplesForwardOrBackEachReportedWithItsOffset) {
  struct Case {
    const char* what;
    engine::Vector3 velocity;
    float sign;
  };
  for (const Case& c : {Case{"forward", {0, 0, 1}, 1}, Case{"reversing", {0, 0, -1}, -1}}) {
    SCOPED_TRACE(c.what);
    Roads r;
    r.logic->OnLoaded();
    Send("set_truck_rig");
    EXPECT_TRUE(r.log.Contains("当前判定关卡数：7"));
    ASSERT_EQ(r.logic->truck_moves.size(), 2u) << "the route of level 7";
    r.Glide(c.velocity, 5);
    Send("stop_truck_rig");
    // A reference, not a copy: the size check at the end of the loop would see a sample added
    // after the stop.
    const auto& samples = r.logic->report_config;
    ASSERT_EQ(samples.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(samples[i].point_times, i + 1);
      EXPECT_NEAR(samples[i].point_x, 0, 1e-3f) << "relative to the start";
      // At 1 unit per second the samples fall at 2 and 4 units, and the fifth unit is too short
      // for another. A frame covers about 0.017 units, so the tolerance allows for a sample taken
      // a frame late.
      EXPECT_NEAR(samples[i].point_y, c.sign * 2 * (i + 1), 0.05f);
    }
    if (c.sign > 0) {
      EXPECT_NEAR(samples[0].point_offset, 0, 0.05f) << "on the route's first point";
      // The second sample is near (0, 4) and the closest route point is (0.5, 4).
      EXPECT_NEAR(samples[1].point_offset, 0.5f, 0.05f);
    } else {
      EXPECT_NEAR(samples[0].point_offset, 4, 0.05f) << "the route's first point is 4 units away";
    }
    EXPECT_EQ(r.Events("gvra_pri_game_roadpoint"), 2);
    EXPECT_TRUE(r.log.Contains(" point_times:2\n"));
    EXPECT_EQ(r.save().point_times, 2);
    EXPECT_NEAR(r.save().point_y, samples[1].point_y, 1e-6f);
    // Forward the mean is about (0 + 0.5) / 2 = 0.25; in reverse it is about (4 + 6) / 2 = 5.
    EXPECT_NEAR(r.save().average_roadoffset, (samples[0].point_offset + samples[1].point_offset) / 2, 1e-6f);
    // Stopped, nothing more is sampled.
    r.Glide(c.velocity, 3);
    EXPECT_EQ(samples.size(), 2u);
  }
}

TEST(TruckReportLogic, ALevelWithoutARouteReportsNineNineNineAndALevelWithoutSamplesAMeanOfZero) {
  Roads r(R"({"is_write": false, "interval": 2})", "");
  r.logic->OnLoaded();
  Send("set_truck_rig");
  r.Glide({1, 0, 0}, 2.5f);
  Send("stop_truck_rig");
  ASSERT_EQ(r.logic->report_config.size(), 1u);
  EXPECT_EQ(r.logic->report_config[0].point_offset, 999);
  // The 2.5 units give a single sample, so the mean equals its 999.
  EXPECT_EQ(r.save().average_roadoffset, 999);

  Send("set_truck_rig");  // a retry: afresh
  r.Glide({1, 0, 0}, 1);
  Send("stop_truck_rig");
  // One unit is less than the interval, so no sample is due, and the one from the first run must
  // have been dropped at the restart.
  EXPECT_TRUE(r.logic->report_config.empty());
  EXPECT_EQ(r.save().average_roadoffset, 0) << "not not-a-number";
  DockrunReportSystem::Instance->ProgressResult();
  EXPECT_TRUE(r.log.Contains(" average_roadoffset:0.000\n"));
}

TEST(TruckReportLogic, RecordingWritesTheDrivenRouteInTheStoredFormAndReadsBackAsTheReference) {
  Roads r(R"({"is_write": true, "interval": 2})", "");
  r.logic->OnLoaded();
  Send("set_truck_rig");
  r.Glide({0.6f, 0, 0.8f}, 5);
  Send("stop_truck_rig");
  EXPECT_EQ(r.Events("gvra_pri_game_roadpoint"), 0) << "recording reports nothing";
  const std::string file = r.data.File("modules/truck_report_logic/level_point_7.json");
  const std::string text = engine::Files::ReadAll(file);
  EXPECT_NE(text.find("\n    {\n        \"point_times\": 1,"), std::string::npos) << text;
  const auto route = engine::ParseJson<std::vector<LoadPointConfig>>(text, file);
  ASSERT_EQ(route.size(), 2u);
  // The velocity has length 1, so the second sample is 4 units along the slanted path: 4 * 0.6 =
  // 2.4 across and 4 * 0.8 = 3.2 ahead.
  EXPECT_NEAR(route[1].point_x, 2.4f, 0.05f);
  EXPECT_NEAR(route[1].point_y, 3.2f, 0.05f);
}

TEST(TruckReportLogic, RoutesForAFolderAreWrittenOnlyForALevelWonWithoutADefeat) {
  struct Case {
    const char* what;
    bool defeat;
    bool written;
  };
  for (const Case& c : {Case{"clean win", false, true}, Case{"revived after a defeat", true, false}}) {
    SCOPED_TRACE(c.what);
    test::TempDir out;
    Roads r;  // the settings say reporting; the folder makes it record
    TruckReportLogic::record_folder = out.path();
    r.logic->OnLoaded();
    Send("set_truck_rig");
    r.Glide({0, 0, 1}, 4.5f);
    // The defeat falls within the run, and the win sent later must still not write the route.
    if (c.defeat) Send("game_defeat");
    Send("stop_truck_rig");
    EXPECT_FALSE(std::filesystem::exists(out.File("level_point_7.json"))) << "nothing before the win";
    Send("game_win");
    EXPECT_EQ(std::filesystem::exists(out.File("level_point_7.json")), c.written);
    // The fixture itself creates only the config folder, so a modules folder could only come from
    // a recording written into the data.
    EXPECT_FALSE(std::filesystem::exists(r.data.File("modules"))) << "the shipped data is left alone";
    if (c.written) {
      const std::string file = out.File("level_point_7.json");
      EXPECT_EQ(engine::ParseJson<std::vector<LoadPointConfig>>(engine::Files::ReadAll(file), file).size(), 2u);
    }
  }
}

TEST(TruckReportLogic, AMissingOrUnusableSettingStopsTheLoadNamingIt) {
  struct Case {
    std::string roadpoint;
    const char* message;
  };
  const Case cases[] = {{R"({"is_write": false, "interval": 0})", "\"interval\" must be above 0"},
                        {R"({"is_write": "no", "interval": 2})", "roadpoint_config.json"},
                        {"{", "roadpoint_config.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roadpoint);
    Roads r(c.roadpoint);
    try {
      r.logic->OnLoaded();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      // A bad value is reported by its key, while a wrong type or broken JSON is reported by the
      // file's name.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  Roads r;
  r.logic->item_info = nullptr;
  EXPECT_THROW(r.logic->OnLoaded(), std::runtime_error);
}
}  // namespace

namespace {
// The shipped reference routes: every one the module lists is there, starts at the truck's start,
// is numbered from 1 and spaced by about the interval (a recording that skipped or repeated
// samples, or a file listed under the wrong level, shows here).
TEST(TruckReportLogicContent, EveryListedRouteIsARecordedDriveOfItsLevel) {
  const std::string data = test::GameDataDir();
  const auto module = nlohmann::json::parse(engine::Files::ReadAll(data + "/modules/truck_report_logic.json"));
  const auto config = nlohmann::json::parse(engine::Files::ReadAll(data + "/config/roadpoint_config.json"));
  const float interval = config["interval"].get<float>();
  int routes = 0;
  for (const auto& c : module["components"][0]["module_configs"]) {
    const std::string name = c["config_name"], file = c["config_file"];
    if (name == "roadpoint_config") continue;
    SCOPED_TRACE(name);
    // This stops the test before the number is cut out: the prefix is 12 characters long, so
    // "level_point_7" leaves "7".
    ASSERT_EQ(name.rfind("level_point_", 0), 0u);
    const int level = std::stoi(name.substr(12));
    EXPECT_TRUE(level >= 1 && level <= 41);
    EXPECT_EQ(file, "modules/truck_report_logic/level_point_" + std::to_string(level) + ".json");
    const auto route = engine::ParseJson<std::vector<LoadPointConfig>>(engine::Files::ReadAll(data + "/" + file), file);
    ASSERT_GE(route.size(), 3u);
    // Positions are relative to the start, so the first step is measured from (0, 0) and shows
    // whether the route begins there.
    float x = 0, y = 0;
    size_t even = 0;
    for (size_t i = 0; i < route.size(); ++i) {
      EXPECT_EQ(route[i].point_times, static_cast<int>(i) + 1);
      // Sampled by distance travelled: a step is at most the interval (and a little for the frame),
      // less where the path turns back on itself at a gear change.
      const float step = std::hypot(route[i].point_x - x, route[i].point_y - y);
      EXPECT_LT(step, interval * 1.25f) << "sample " << i + 1;
      // With an interval of 2, a step has to stay below 2.5 and counts as even above 1.6.
      even += step > interval * 0.8f;
      x = route[i].point_x;
      y = route[i].point_y;
    }
    // Whole-number division rounds the demand down: a route of 10 points needs 7 even steps.
    EXPECT_GE(even, route.size() * 3 / 4) << "most steps are the interval";
    ++routes;
  }
  EXPECT_EQ(routes, 41) << "every shipped level";
}
}  // namespace
