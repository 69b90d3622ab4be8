// The victory panel's vehicle pictures: one for every vehicle the levels use in every look the
// unlock table offers, over a silhouette of the same size, each naming a sprite that is shipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tests/support/TestEngine.h"

namespace {

nlohmann::json ReadJson(const std::string& key) {
  std::ifstream in(test::GameDataDir() + "/" + key);
  if (!in) throw std::runtime_error("cannot read " + key);
  return nlohmann::json::parse(in);
}

// Width and height from a PNG's header; (0, 0) for a missing or malformed file.
std::pair<uint32_t, uint32_t> PngSize(const std::string& key) {
  std::ifstream in(test::GameDataDir() + "/" + key, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
    return {0, 0};
  auto be32 = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(VictoryPictures, EveryVehicleInEveryOfferedLookHasAShippedPictureTheSizeOfItsSilhouette) {
  const nlohmann::json panel = ReadJson("templates/game_ui/victory_panel.json");
  const nlohmann::json levels = ReadJson("config/level_config.json");
  const nlohmann::json rows = ReadJson("modules/unlock_vehicle/truck_unlock_config.json");
  std::map<std::string, std::string> sprites;
  for (const auto& component : panel.at("components"))
    if (component["$type"] == "SpriteItemInfo")
      for (const auto& s : component.at("sprites")) sprites[s.at("sprite_name")] = s.at("sprite");
  std::set<std::string> vehicles, looks;
  for (const auto& level : levels.at("levels")) vehicles.insert(level.at("skin_name"));
  for (const auto& row : rows) looks.insert(row.at("unlock_skin"));
  ASSERT_FALSE(vehicles.empty());
  ASSERT_FALSE(looks.empty());
  for (const std::string& vehicle : vehicles) {
    ASSERT_TRUE(sprites.count(vehicle + "_black")) << vehicle;
    const auto silhouette = PngSize(sprites[vehicle + "_black"]);
    EXPECT_GT(silhouette.first, 0u) << sprites[vehicle + "_black"];
    for (const std::string& look : looks) {
      const std::string name = vehicle + "_" + look;
      ASSERT_TRUE(sprites.count(name)) << "no picture named " << name;
      EXPECT_EQ(PngSize(sprites[name]), silhouette) << sprites[name] << " is filled over " << vehicle << "_black";
    }
  }
}

}  // namespace
