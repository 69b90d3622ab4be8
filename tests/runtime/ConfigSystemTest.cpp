/*
 * Checks config files that are registered under a name and parsed on request, and the named
 * entries a CommonInfo component carries. Registering only adds a file key to the name's list;
 * BuildConfig then reads the listed files in order and fills one record from each through the
 * record's Reflect method. A missing file is skipped there but raises when asked for directly, and
 * a file that does not fit the type raises with its key in the text.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/scene/Template.h"
#include "runtime/CommonInfo.h"
#include "runtime/ConfigSystem.h"
#include "runtime/RuntimeClasses.h"
#include "tests/support/TestEngine.h"

namespace {

struct TestLevel {
  std::string level_name;
  // A default that the test files do not use, so an absent key can be told from a time that was
  // read.
  float time = -1;
  // Lists the fields a file may fill; a field whose key is absent keeps its default.
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, level_name);
    DOCKRUN_FIELD(v, time);
  }
};

struct TestLevelList {
  std::string title = "untitled";
  std::vector<TestLevel> levels;
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, title);
    DOCKRUN_FIELD(v, levels);
  }
};

// In the checks below this file gives the title "first" and the next one "second", so titles show
// which files were parsed and in what order.
const std::string kA = "runtime/config/level_a.json";
const std::string kB = "runtime/config/level_b.json";
// Must stay absent from the test data, or the checks for skipped and missing files lose their
// meaning.
const std::string kMissing = "runtime/config/no_such_file.json";

struct Store {
  test::TestEngine engine{0, test::TestDataDir()};
  // Refers to a part of engine, so it must stay declared after it.
  engine::AssetStore& assets = engine->assets();
  ConfigSystem* config;
  Store() {
    engine::RegisterSceneKinds(assets);
    RegisterRuntimeClasses();
    config = engine.world().CreateGameObject("ConfigSystem")->AddComponent<ConfigSystem>();
  }
};

// Reduces the records to their titles, so one comparison covers both their number and their order.
std::vector<std::string> Titles(const std::vector<TestLevelList>& lists) {
  std::vector<std::string> out;
  for (const auto& l : lists) out.push_back(l.title);
  return out;
}

TEST(ConfigSystem, BuildsOneRecordPerRegisteredFileInOrderSkippingMissingFiles) {
  Store s;
  EXPECT_EQ(ConfigSystem::instance, s.config);
  EXPECT_TRUE(s.config->BuildConfig<TestLevelList>("level_config").empty()) << "unregistered name";

  s.config->RegistConfigItem("level_config", kA);
  s.config->RegistConfigItem("icon_list", kB);
  s.config->RegistConfigItem("level_config", kMissing);
  s.config->RegistConfigItem("level_config", kB);
  s.config->RegistConfigItem("level_config", kA);
  ASSERT_EQ(s.config->config_files.size(), 2u);
  EXPECT_EQ(s.config->config_files[0].first, "level_config") << "names kept in insertion order";
  // Registration neither looks for the file nor drops repeats: all four keys are kept, and the
  // missing one matters only when the config is built.
  EXPECT_EQ(s.config->config_files[0].second, (std::vector<std::string>{kA, kMissing, kB, kA}));

  std::vector<TestLevelList> lists = s.config->BuildConfig<TestLevelList>("level_config");
  // Four keys give three records, because the missing file leaves no empty record in its place.
  EXPECT_EQ(Titles(lists), (std::vector<std::string>{"first", "second", "first"}))
      << "a key registered twice is parsed twice; \"Title\" fills title; an unknown key is ignored";
  ASSERT_EQ(lists[0].levels.size(), 2u);
  EXPECT_EQ(lists[0].levels[0].time, 60.0f) << "an integer fills a float";
  EXPECT_EQ(lists[0].levels[1].time, 45.5f);
  ASSERT_EQ(lists[1].levels.size(), 1u);
  EXPECT_EQ(lists[1].levels[0].time, -1.0f) << "an absent key keeps the default";

  lists[0].title = "changed by the caller";
  EXPECT_EQ(s.config->BuildConfig<TestLevelList>("level_config")[0].title, "first") << "nothing is cached";
  EXPECT_TRUE(s.config->BuildConfig<TestLevelList>("Level_config").empty()) << "names compare exactly";
}

TEST(ConfigSystem, AFileThatIsNotValidJsonForTheTypeRaisesAnErrorNamingIt) {
  for (const std::string key : {"runtime/config/broken.json", "runtime/config/wrong_type.json"}) {
    Store s;
    // A valid file comes first, to show that one bad file fails the whole call instead of giving a
    // shorter list.
    s.config->RegistConfigItem("level_config", kA);
    s.config->RegistConfigItem("level_config", key);
    try {
      s.config->BuildConfig<TestLevelList>("level_config");
      // Reached only if nothing was raised; without it a build that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << key << " built";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
  }
  Store s;
  s.config->RegistConfigItem("level_config", "runtime/config/wrong_type.json");
  try {
    s.config->BuildConfig<TestLevelList>("level_config");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The error also gives the path of the value inside the file, here the time of the first
    // level.
    EXPECT_NE(std::string(e.what()).find("levels[0].time"), std::string::npos) << e.what();
  }
}

TEST(ConfigSystem, BuildConfigFromFileParsesOneFileAndNamesAMissingOne) {
  Store s;
  // Takes the file key itself, so nothing has to be registered under a name first.
  EXPECT_EQ(ConfigSystem::BuildConfigFromFile<TestLevelList>(kB).title, "second");
  try {
    ConfigSystem::BuildConfigFromFile<TestLevelList>(kMissing);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(kMissing), std::string::npos) << e.what();
  }
}

TEST(ConfigSystem, CommonConfigTakesTheFirstFileThatHasTheKey) {
  Store s;
  EXPECT_EQ(s.config->GetCommonConfig("coin_rate", "1"), "1") << "nothing registered";
  s.config->RegistConfigItem("common_config", "runtime/config/common_a.json");
  s.config->RegistConfigItem("common_config", "runtime/config/common_b.json");
  // Files are searched in the order they were registered, so common_a.json is looked at before
  // common_b.json.
  EXPECT_EQ(s.config->GetCommonConfig("coin_rate", "1"), "2");
  EXPECT_EQ(s.config->GetCommonConfig("store_url", ""), "https://store.example/dockrun");
  EXPECT_EQ(s.config->GetCommonConfig("Coin_rate", "none"), "none") << "keys compare exactly";
  // This file holds a list of levels, so reading it as a flat map fails, and the error is raised
  // instead of the default being returned.
  s.config->RegistConfigItem("common_config", kA);
  EXPECT_THROW(s.config->GetCommonConfig("anything", ""), std::runtime_error)
      << "a file that is not a flat map of texts is an error";
}

TEST(CommonInfo, LooksUpTheFirstExactNameAndFallsBackSilently) {
  Store s;
  engine::GameObject* truck = engine::InstantiateKey("runtime/common_info.json");
  CommonInfo* info = truck->GetComponent<CommonInfo>();
  ASSERT_NE(info, nullptr);
  engine::Transform* cab = truck->transform()->Find("cab");
  EXPECT_EQ(info->GetPoint("cab"), cab) << "the first of two entries of that name";
  EXPECT_EQ(info->GetPoint("Cab"), nullptr);
  // Destroyed at once, so no frame has to pass before the check; the entry "gone" is still listed,
  // but its lookup gives null.
  s.engine.world().DestroyImmediate(truck->transform()->Find("wreck")->game_object());
  EXPECT_EQ(info->GetPoint("gone"), nullptr) << "a point whose object is gone";

  // Values are kept as text, so a number compares as it was written; an absent name gives an empty
  // text, not an error.
  EXPECT_EQ(info->GetString("max_speed"), "12.5");
  EXPECT_EQ(info->GetString("min_speed"), "");

  const engine::Curve* curve = info->GetCurve("steering_curve");
  ASSERT_NE(curve, nullptr);
  EXPECT_FLOAT_EQ(curve->Evaluate(0), 1.0f);
  // The curve falls from 1 at input 0 to one half at input 20.
  EXPECT_FLOAT_EQ(curve->Evaluate(20), 0.5f);
  EXPECT_EQ(info->GetCurve("torque_curve"), nullptr);

  engine::TextAsset* text = info->GetConfigs("truck_info");
  ASSERT_NE(text, nullptr);
  // The raw content of the file, with its quotes and final line break, since the lookup does not
  // parse it.
  EXPECT_EQ(text->text, "{\"coin_rate\": \"2\"}\n");
  EXPECT_EQ(info->GetConfigs("empty"), nullptr) << "an entry without a file";
  EXPECT_EQ(info->GetConfigs("missing"), nullptr) << "a key that names no file";
  EXPECT_EQ(info->GetConfigs("other"), nullptr);
}

}  // namespace
