// A level configuration file as the level system reads it: the list, each level's numbers, and the
// list's endless extension, on the booted game's level system.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/json/Json.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/level_system/LevelSystem.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine& game = fuzz::FuzzEngine::Game();
  (void)game;
  LevelConfigList file;
  try {
    file = engine::ParseJson<LevelConfigList>(std::string_view(reinterpret_cast<const char*>(data), size), "level_config.json");
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (const LevelConfig& level : file.levels) {
    try {
      LevelNumbers::Of(level);
    } catch (const std::runtime_error&) {
    }
  }
  LevelSystem* levels = LevelSystem::instance;
  if (!levels) __builtin_trap();  // the booted game has its level system
  const auto shipped = levels->level_list;
  levels->level_list.clear();
  for (const LevelConfig& level : file.levels) levels->level_list.push_back(std::make_shared<LevelConfig>(level));
  for (int i = 0; i < 3; ++i) levels->AddRandomLevelConfig();
  if (levels->level_list.size() != (file.levels.empty() ? 0 : file.levels.size() + 15)) __builtin_trap();
  levels->level_list = shipped;
  return 0;
}
