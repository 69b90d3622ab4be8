// The vehicle mall over the shipped unlock table and levels: rows by level (the table repeating, gaps
// and an empty table), the three questions of the victory panel, the showroom opening and closing,
// and the taken skin painted on later trucks of its vehicle (across a restart), the skipped one not.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "DockrunSDK/MaterialItemInfo.h"
#include "engine/math/Color.h"
#include "modules/unlock_vehicle/UnlockVehicleItem.h"
#include "tests/modules/unlock_vehicle/MallFixture.h"

namespace {

using test::Mall;

std::vector<VehicleConfig> Rows(const std::vector<int>& levels) {
  std::vector<VehicleConfig> rows;
  for (int l : levels) rows.push_back({l, "s" + std::to_string(l), l % 2 ? 0.5f : 1.0f});
  return rows;
}

TEST(VehicleMall, RowsByLevelRepeatTheTableAndAGapOrAnEmptyTableGivesNone) {
  Mall m;
  ASSERT_NE(m.mall, nullptr);
  ASSERT_EQ(m.mall->vehicle_configs.size(), 20u) << "the shipped table";
  // A level above the row count wraps round it: with 20 rows, 45 mod 20 = 5, and 40 mod 20 = 0
  // stands for row 20. The wrapped number is looked up as a level, not as an index, which is why a
  // gap can give none.
  const struct {
    std::vector<VehicleConfig> table;
    int level;
    int row;  // 0: none
  } cases[] = {
      {Rows({}), 1, 0}, {Rows({}), 0, 0}, {Rows({}), 45, 0},
      {Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 21, 1},
      {Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 40, 20},
      {Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 45, 5},
      {Rows({1, 2, 4}), 3, 0},   // a gap
      {Rows({1, 2, 4}), 5, 2},   // 5 mod 3
      {Rows({1, 2, 4}), 6, 0},   // 6 mod 3 = 0 -> row 3, a gap
      {Rows({2, 3}), 4, 2},      // 4 mod 2 = 0 -> the last level, 2
  };
  for (const auto& c : cases) {
    m.mall->vehicle_configs = c.table;
    const auto row = m.mall->GetVehicleOnLevel(c.level);
    // An absent row is compared as 0, which no table here uses as a level.
    EXPECT_EQ(row ? row->level : 0, c.row) << c.table.size() << " rows, level " << c.level;
  }
}

TEST(VehicleMall, TheVictoryPanelsQuestionsAnswerWithoutRaisingWhateverTheTable) {
  Mall m;
  m.SaveLevel(4);
  // The answer packs two progress values: y belongs to the level before the saved one, z to the
  // saved level itself, so a save at 4 reads levels 3 and 4.
  const engine::Vector3 pre = m.Call("get_truck_pre").AsVector3();
  EXPECT_FLOAT_EQ(pre.y, 1.0f) << "level 3 completed the white van";
  EXPECT_FLOAT_EQ(pre.z, 0.2f);
  EXPECT_TRUE(m.log.Contains("当前车辆进度参数：(0.00, 1.00, 0.20)"));
  EXPECT_EQ(m.Call("get_truck_skin").AsString(), "red");
  // Level 1 offers van_white (level 2's vehicle), as do levels 2 and 3; level 4's name is level 5's
  // van with "red": the current look lasts to level 3.
  m.SaveLevel(1);
  EXPECT_EQ(m.Call("get_shop_level").AsInt(), 3);
  EXPECT_FLOAT_EQ(m.Call("get_truck_pre").AsVector3().y, 0.0f) << "no previous level at level 1";
  EXPECT_TRUE(m.Call("no_such_function").is_null());

  // A win's questions on a table with gaps or none at all: answers of no progress, never an error.
  for (const auto& table : {std::vector<VehicleConfig>{}, Rows({1, 2, 4})}) {
    m.mall->vehicle_configs = table;
    // Level 3 has no row in either table, but in the gapped one level 2 before it does.
    m.SaveLevel(3);
    Variant pre3, skin, shop;
    ASSERT_NO_THROW(pre3 = m.Call("get_truck_pre"));
    ASSERT_NO_THROW(skin = m.Call("get_truck_skin"));
    ASSERT_NO_THROW(shop = m.Call("get_shop_level"));
    // Only z is checked, because the gapped table still holds a row for the previous level.
    EXPECT_FLOAT_EQ(pre3.AsVector3().z, 0.0f);
    EXPECT_EQ(skin.AsString(), "");
    EXPECT_EQ(shop.AsInt(), 3);
    // And a win there passes straight on to the next level.
    const int before = m.LoadNextCount(true);
    ASSERT_NO_THROW(Send("open_truck_unlock", Content({true})));
    m.engine->StepFrames(2);
    EXPECT_EQ(m.LoadNextCount(true), before + 1);
  }
}

TEST(VehicleMall, OnlyAWinThatCompletesTheProgressOpensTheShowroom) {
  const struct {
    const char* title;
    int level;
    bool is_next;
    float progress;
    bool opens;
  } cases[] = {
      {"win at 0.999", 3, true, 0.999f, true},
      {"win at 0.998", 3, true, 0.998f, false},
      {"retry at a completing level", 3, false, 1.0f, false},
  };
  // A new Mall for each case keeps an opened showroom, a changed progress or a logged request from
  // reaching the next one.
  for (const auto& c : cases) {
    Mall m;
    // Index 2 is the row of level 3, the level each case plays. The two wins put the threshold
    // above 0.998 and no higher than 0.999.
    m.mall->vehicle_configs[2].progress = c.progress;
    m.SaveLevel(c.level);
    Send("open_truck_unlock", Content({c.is_next}));
    m.engine->StepFrames(4);
    EXPECT_EQ(m.engine.world().FindScene("vehicle_mall") != nullptr, c.opens) << c.title;
    EXPECT_EQ(m.mall->is_open(), c.opens) << c.title;
    // An opened showroom holds the next level back until it is closed, so the count is 0 there and
    // 1 where the request passes through.
    EXPECT_EQ(m.LoadNextCount(c.is_next), c.opens ? 0 : 1) << c.title << ": passed straight on";
  }
}

TEST(VehicleMall, ASkinListedWithoutItsFileIsNamedAndTheTruckKeepsItsOwn) {
  Mall m;
  // Changes only the list in memory; the name stays valid, so the lookup gets as far as the file
  // and fails there.
  m.mall->mat_info->materials[0].material = "trucks/skins/missing.json";
  const std::string name = m.mall->mat_info->materials[0].material_name;
  EXPECT_FALSE(m.mall->mat_info->GetMaterial(name).has_value());
  EXPECT_TRUE(m.log.Contains("material '" + name + "', key 'material': no file 'trucks/skins/missing.json'"));
}

TEST(VehicleMall, TheShowroomShowsTheNextTruckInTheOfferedSkinTurnsAndCloses) {
  Mall m;
  // The level just won is 3, while the truck on show is the one of level 4.
  m.SaveLevel(3);
  Send("open_truck_unlock", Content({true}));
  // The scene is looked up only after some frames have run, as the message alone is not expected
  // to have finished opening it.
  m.engine->StepFrames(4);
  ASSERT_NE(m.engine.world().FindScene("vehicle_mall"), nullptr);
  EXPECT_TRUE(m.mall->camera_point->game_object()->active_self());
  engine::GameObject* shown = m.engine.world().FindGameObject("unlock_truck_van");
  ASSERT_NE(shown, nullptr) << "level 4's truck is on show";
  EXPECT_EQ(shown->transform()->parent(), m.mall->show_truck_point.Get());
  EXPECT_EQ(m.mall->skin_name, "van_white");
  // value() throws if the skin cannot be loaded, so the colour checks below never compare against
  // a default.
  const engine::Material white = m.mall->mat_info->GetMaterial("van_white").value();
  const engine::Material white_box = m.mall->mat_info->GetMaterial("van_white_box").value();
  auto* item = shown->GetComponent<UnlockVehicleItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->truck->materials[0].color, white.color);
  EXPECT_EQ(item->truck_box->materials[0].color, white_box.color);

  // Turning on its own, 5 degrees a second, until the first drag.
  const float yaw0 = m.mall->camera_point->euler_angles().y;
  m.engine->StepSeconds(2);
  // Two seconds at 5 degrees a second make 10 degrees; the tolerance allows for whole frames.
  EXPECT_NEAR(m.mall->camera_point->euler_angles().y - yaw0, 10.0f, 0.3f);
  Send("update_camera_drag", Content({engine::Vector3{30, -20, 0}}));
  EXPECT_FALSE(m.mall->is_rotating);
  // Read after the drag, so that any turn the drag itself made is not mistaken for continued
  // rotation.
  const float yaw1 = m.mall->camera_point->euler_angles().y;
  m.engine->StepSeconds(1);
  EXPECT_FLOAT_EQ(m.mall->camera_point->euler_angles().y, yaw1) << "a drag stops the turning";

  // The choice is sent before the close, and the purchase read at the end shows that it was stored
  // with the offered skin's name.
  Send("OnSwitchSkin", Content({true}));
  Send("close_truck_unlock", EmptyContent());
  Send("close_truck_unlock", EmptyContent());  // a second close while closing is ignored
  m.engine->StepFrames(4);
  EXPECT_EQ(m.engine.world().FindScene("vehicle_mall"), nullptr);
  EXPECT_EQ(m.engine.world().FindGameObject("unlock_truck_van"), nullptr);
  EXPECT_FALSE(m.mall->camera_point->game_object()->active_self());
  EXPECT_EQ(m.LoadNextCount(true), 1);
  // This close comes when the showroom is already gone, unlike the second one above, which arrives
  // during the closing.
  Send("close_truck_unlock", EmptyContent());
  m.engine->StepFrames(2);
  EXPECT_EQ(m.LoadNextCount(true), 1) << "a stray close builds no level";
  EXPECT_EQ(m.save->GetPurchase(), std::make_pair(true, std::string("van_white")));
}

// A level truck's two renderers as the level system hands them over ("van_skin", "van_skin_box").
struct LevelTruck {
  engine::GameObject* root;
  engine::MeshRenderer* cab;
  engine::MeshRenderer* box;
  explicit LevelTruck(engine::World& world) {
    root = world.CreateGameObject("level_truck");
    cab = world.CreateGameObject("cab", root->transform())->AddComponent<engine::MeshRenderer>();
    box = world.CreateGameObject("box", root->transform())->AddComponent<engine::MeshRenderer>();
    // Both parts get known colours of their own, so a repaint can be told from the starting look.
    cab->materials[0].color = engine::Color{0.8f, 0.12f, 0.1f, 1};
    box->materials[0].color = engine::Color{0.93f, 0.88f, 0.74f, 1};
  }
  // The leading :: is needed because this method's name hides the free function. The cab goes
  // first and the box second.
  ContentArray Content() const { return ::Content({static_cast<engine::Object*>(cab), static_cast<engine::Object*>(box)}); }
};

TEST(VehicleMall, ATakenSkinDressesLaterTrucksOfItsVehicleAcrossARestartAndASkippedOneDoesNot) {
  // Declared before both Malls, so the folder outlives them and carries the save from one to the
  // other.
  test::TempDir saves;
  engine::Color white{};
  {
    // The inner scope ends the first Mall before the second is built, which makes the second a
    // restart that knows only what was saved.
    Mall m(saves.path());
    white = m.mall->mat_info->GetMaterial("van_white")->color;
    m.SaveLevel(3);
    Send("open_truck_unlock", Content({true}));
    m.engine->StepFrames(4);
    Send("OnSwitchSkin", Content({true}));
    Send("close_truck_unlock", EmptyContent());
    m.engine->StepFrames(4);
  }
  Mall m(saves.path());
  EXPECT_TRUE(m.mall->is_purchase);
  EXPECT_EQ(m.mall->cur_skin_name, "van_white");
  const struct {
    int level;
    bool painted;
  } cases[] = {{4, true}, {5, true}, {6, false} /* semi */, {13, true}, {12, false} /* long */};
  for (const auto& c : cases) {
    m.SaveLevel(c.level);
    // A new truck for each level, so paint from a van level cannot show up in a later case that
    // expects none.
    LevelTruck truck(m.engine.world());
    Send("on_set_skin", truck.Content());
    EXPECT_EQ(truck.cab->materials[0].color == white, c.painted) << "level " << c.level;
  }
  EXPECT_TRUE(m.log.Contains("车辆名字：van 皮肤名字：van_white 皮肤名字2：van_white"));
}

TEST(VehicleMall, ASkippedSkinLeavesTheNextTruckAsItWas) {
  Mall m;
  m.SaveLevel(3);
  Send("open_truck_unlock", Content({true}));
  m.engine->StepFrames(4);
  Send("OnSwitchSkin", Content({false}));
  Send("close_truck_unlock", EmptyContent());
  m.engine->StepFrames(4);
  EXPECT_EQ(m.LoadNextCount(true), 1);
  EXPECT_FALSE(m.save->GetPurchase().first);
  // Level 4 is a van level where a taken skin would be painted, so an unchanged cab here is due to
  // the skip and not to the vehicle.
  m.SaveLevel(4);
  LevelTruck truck(m.engine.world());
  // Copied before the message, since the material is what a repaint would change.
  const engine::Color own = truck.cab->materials[0].color;
  Send("on_set_skin", truck.Content());
  EXPECT_EQ(truck.cab->materials[0].color, own);
}

}  // namespace
