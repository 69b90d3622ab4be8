#include "workshop/StageProps.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/platform/Files.h"
#include "workshop/CrossingPart.h"
#include "workshop/LevelDocument.h"
#include "workshop/LevelFiles.h"

namespace {
struct Kind {
  const char* name;
  const char* prefix;  // template stems that begin with it
  std::optional<std::array<double, 3>> scale;
};
// The order the palette shows them in; the signal-light crossing, made rather than a template, last.
const Kind kKinds[] = {
    {"containers", "container_", std::nullopt},   {"cones", "cone", std::nullopt},
    {"barriers", "barrier", std::nullopt},        {"walls", "wall_", std::array<double, 3>{0.6, 2, 6}},
    {"parked cars", "parked_car_", std::nullopt}, {"stacks", "crate", std::nullopt},
    {"stacks", "barrel", std::nullopt},           {"decals", "lane_line", std::array<double, 3>{0.15, 1, 6}},
    {"coins", "coin", std::nullopt},
};
// Parts that make a level's frame rather than its course: never in the palette.
const std::set<std::string> kFrame = {"air_wall", "finish_area", "finish_effects", "bay_line"};
constexpr const char* kParts = "templates/level_parts/";
// Every stage has these.
const char* const kCommon[] = {"cone", "barrier", "lane_line", "coin"};

std::string Stem(const std::string& key) { return std::filesystem::path(key).stem().string(); }
// A button's words: the stem's parts, which wrap on a narrow button ("parked car blue").
std::string Words(std::string stem) {
  std::replace(stem.begin(), stem.end(), '_', ' ');
  return stem;
}
}  // namespace

std::vector<PaletteEntry> StagePalette(const std::string& data_dir, const std::string& stage_name) {
  std::set<std::string> keys;
  for (const char* c : kCommon)
    if (engine::Files::Exists(engine::Files::Join(data_dir, std::string(kParts) + c + ".json"))) keys.insert(std::string(kParts) + c + ".json");
  for (int n = 1, count = LevelFiles::Count(data_dir); n <= count; ++n) {
    const LevelDocument level = LevelFiles::Load(data_dir, n);
    if (level.record.stage_name != stage_name) continue;
    for (const PlacedPart& p : level.parts) keys.insert(p.template_key);
  }
  std::vector<PaletteEntry> palette;
  for (const Kind& kind : kKinds)
    for (const std::string& key : keys)
      if (Stem(key).rfind(kind.prefix, 0) == 0) palette.push_back({kind.name, key, Words(Stem(key)), kind.scale});
  for (const std::string& key : keys) {
    const bool listed = std::any_of(palette.begin(), palette.end(), [&](const PaletteEntry& e) { return e.template_key == key; });
    if (!listed && !kFrame.count(Stem(key))) palette.push_back({Stem(key), key, Words(Stem(key)), std::nullopt});
  }
  palette.push_back({"signal lights", kCrossingKey, "crossing", std::nullopt});
  return palette;
}

std::optional<SizeRule> SizeRuleOf(const std::string& template_key) {
  const std::string stem = Stem(template_key);
  // A wall thinner than half a metre or shorter than one is no longer seen as one from the cab.
  if (stem.rfind("wall_", 0) == 0) return SizeRule{true, 0.5, 1};
  if (stem.rfind("lane_line", 0) == 0) return SizeRule{false, 0, 0.5};
  return std::nullopt;
}
