// The level list on its own: growing it by generated levels, from lists of every length.
#include <gtest/gtest.h>

#include "DockrunSDK/DockrunStageSystem.h"
#include <set>

#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "modules/level_system/LevelSystem.h"
#include "tests/support/TestEngine.h"

namespace {
// A list of n levels whose fields tell where each came from.
std::vector<std::shared_ptr<LevelConfig>> Levels(int n) {
  std::vector<std::shared_ptr<LevelConfig>> list;
  for (int i = 0; i < n; ++i) {
    auto c = std::make_shared<LevelConfig>();
    c->level_name = DockrunStageSystem::LevelName(i + 1);
    c->stage_name = "stage_" + std::to_string(i);
    c->truck_name = "truck_" + std::to_string(i);
    c->elements_prefabs = "elements_" + std::to_string(i);
    c->level_time = std::to_string(60 + i);
    c->player_health = "3";
    list.push_back(c);
  }
  return list;
}

// Recovers the original position from a field such as "truck_12". The field must start with the
// prefix and go on with digits, or std::stoi throws.
int IndexOf(const std::string& field, const std::string& prefix) { return std::stoi(field.substr(prefix.size())); }

TEST(LevelList, EveryExtensionAddsFiveNamedLevelsFromPoolsWhateverTheLength) {
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE("levels " + std::to_string(n));
    test::TestEngine engine(static_cast<uint64_t>(n));
    auto* levels = engine.world().CreateGameObject("level_system")->AddComponent<LevelSystem>();
    levels->level_list = Levels(n);
    int previous_stage_pool = 0;
    for (int extension = 0; extension < 4; ++extension) {
      const int count = static_cast<int>(levels->level_list.size());
      levels->AddRandomLevelConfig();
      ASSERT_EQ(levels->level_list.size(), static_cast<size_t>(count + 5));
      const int pools = count / 5 - 1;
      for (int k = 0; k < 5; ++k) {
        const LevelConfig& made = *levels->level_list[static_cast<size_t>(count + k)];
        EXPECT_EQ(made.level_name, DockrunStageSystem::LevelName(count + k + 1));
        if (pools >= 1) {
          // Level k of the content pool gives everything but the name and the stage, which comes
          // from level k of the stage pool.
          const LevelConfig& content = *levels->level_list[static_cast<size_t>(5 + 5 * levels->pond_level + k)];
          const LevelConfig& stage = *levels->level_list[static_cast<size_t>(5 + 5 * levels->pond_stage + k)];
          EXPECT_EQ(made.truck_name, content.truck_name);
          EXPECT_EQ(made.elements_prefabs, content.elements_prefabs);
          EXPECT_EQ(made.level_time, content.level_time);
          EXPECT_EQ(made.stage_name, stage.stage_name);
        }
        // Every copy comes from inside the list: its stage and content name an original level.
        const int content = IndexOf(made.truck_name, "truck_");
        const int stage = IndexOf(made.stage_name, "stage_");
        // Pools line up with blocks of five only while the list's length is a multiple of five.
        if (n >= 10 && n % 5 == 0) {
          EXPECT_EQ(content % 5, k) << "content is copied in pool order";
          EXPECT_EQ(stage % 5, k);
        }
        EXPECT_LT(content, n);
        EXPECT_LT(stage, n);
        EXPECT_EQ(made.player_health, "3");
      }
      if (pools >= 2) {
        EXPECT_NE(levels->pond_stage, previous_stage_pool) << "never the same stage pool twice in a row";
        EXPECT_NE(levels->pond_level, levels->pond_stage);
        EXPECT_LT(levels->pond_stage, pools);
        EXPECT_LT(levels->pond_level, pools);
      }
      previous_stage_pool = levels->pond_stage;
    }
  }
}

TEST(LevelList, ShortListsRepeatTheirLastLevelsAndOnePoolRepeatsItself) {
  test::TestEngine engine;
  auto* levels = engine.world().CreateGameObject("level_system")->AddComponent<LevelSystem>();
  // Too short for a pool, so the copying goes round the list: 0, 1, 2, then 0 and 1 again.
  levels->level_list = Levels(3);
  levels->AddRandomLevelConfig();
  std::vector<std::string> trucks;
  for (size_t i = 3; i < 8; ++i) trucks.push_back(levels->level_list[i]->truck_name);
  EXPECT_EQ(trucks, (std::vector<std::string>{"truck_0", "truck_1", "truck_2", "truck_0", "truck_1"}));
  EXPECT_EQ(levels->level_list[3]->level_name, "level_04") << "named as the stage controller asks for them";

  levels->level_list = Levels(12);  // one whole pool: 5..9
  // With 12 / 5 - 1 = 1 pool, stage and content both come from pool 0, although that equals the
  // previous stage pool.
  levels->AddRandomLevelConfig();
  EXPECT_EQ(levels->level_list[12]->truck_name, "truck_5");
  EXPECT_EQ(levels->level_list[16]->stage_name, "stage_9");

  levels->level_list.clear();
  levels->AddRandomLevelConfig();
  EXPECT_TRUE(levels->level_list.empty()) << "nothing to copy from";
}

TEST(LevelList, FiftyLevelsGiveNinePoolsAndLevels51To55) {
  test::TestEngine engine(7);
  auto* levels = engine.world().CreateGameObject("level_system")->AddComponent<LevelSystem>();
  levels->level_list = Levels(50);
  levels->AddRandomLevelConfig();
  EXPECT_EQ(levels->max_level_pond, 9);
  EXPECT_EQ(levels->level_list[50]->level_name, "level_51");
  EXPECT_EQ(levels->level_list[54]->level_name, "level_55");
  EXPECT_NE(levels->pond_stage, 0) << "the first extension avoids pool 0, the previous default";
  // A copy shares nothing with its original.
  const int source = IndexOf(levels->level_list[50]->truck_name, "truck_");
  // The list holds shared pointers, so adding the same pointer again, and not a new object, would
  // change the original here too.
  levels->level_list[50]->truck_name = "changed";
  EXPECT_EQ(levels->level_list[static_cast<size_t>(source)]->truck_name, "truck_" + std::to_string(source));
}

TEST(LevelList, LevelNamesHaveAtLeastTwoDigits) {
  // Padding sets a minimum width and cuts nothing off, so extending a list of 99 levels goes on
  // with level_100.
  EXPECT_EQ(DockrunStageSystem::LevelName(1), "level_01");
  EXPECT_EQ(DockrunStageSystem::LevelName(12), "level_12");
  EXPECT_EQ(DockrunStageSystem::LevelName(123), "level_123");
}
}  // namespace

// The first extension draws its content from every level of the shipped list's whole pools (from 6 to
// the last whole pool's end), the generated ones too, and its stages from every level from 11 (pool 0,
// levels 6-10, is the stage pool before the first draw, which avoids it). A level after the last whole
// pool (level 41) is in the pool the extension itself completes, so the second extension draws it.
TEST(LevelList, TheShippedListsFirstExtensionDrawsFromEveryPoolUpToItsLastLevel) {
  const std::string table = engine::Files::ReadAll(engine::Files::Join(test::GameDataDir(), "config/level_config.json"));
  int shipped = 0;
  for (size_t at = table.find("\"level_name\""); at != std::string::npos; at = table.find("\"level_name\"", at + 1)) ++shipped;
  const int pooled = shipped - shipped % 5;
  std::set<int> contents, stages, later_contents;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    test::TestEngine engine(seed);
    auto* levels = engine.world().CreateGameObject("level_system")->AddComponent<LevelSystem>();
    levels->level_list = Levels(shipped);
    levels->AddRandomLevelConfig();
    for (size_t i = static_cast<size_t>(shipped); i < levels->level_list.size(); ++i) {
      contents.insert(IndexOf(levels->level_list[i]->elements_prefabs, "elements_"));
      stages.insert(IndexOf(levels->level_list[i]->stage_name, "stage_"));
    }
    const size_t first = levels->level_list.size();
    levels->AddRandomLevelConfig();
    for (size_t i = first; i < levels->level_list.size(); ++i)
      later_contents.insert(IndexOf(levels->level_list[i]->elements_prefabs, "elements_"));
  }
  for (int k = pooled; k < shipped; ++k) EXPECT_TRUE(later_contents.count(k)) << "level " << k + 1 << "'s content is never drawn";
  for (int k = 5; k < pooled; ++k) {
    EXPECT_TRUE(contents.count(k)) << "level " << k + 1 << "'s content is never drawn";
    if (k >= 10) {
      EXPECT_TRUE(stages.count(k)) << "level " << k + 1 << "'s stage is never drawn";
    }
  }
  EXPECT_EQ(*contents.rbegin(), pooled - 1);
}
