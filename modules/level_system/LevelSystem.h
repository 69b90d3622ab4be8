#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "modules/level_system/LevelConfig.h"
#include "runtime/APISystem.h"
#include "runtime/ModuleSystem.h"

/// The level in play and the list of levels: builds a level (stage, elements, truck, durability,
/// time), keeps its durability, remembers how it was lost, revives it, leaves it for the next level
/// or a retry, extends the list without end and paces the interstitial between levels.
class LevelSystem : public engine::Component {
 public:
  static LevelSystem* instance;

  APIFunctionTable api_functions;
  int32_t player_health = 3;
  engine::Handle<engine::GameObject> current_elements_prefab;
  /// Pools (five levels each, after the first five) at the last extension, and the pools it used.
  int32_t max_level_pond = 0;
  int32_t pond_level = 0;
  int32_t pond_stage = 0;
  /// App time (seconds) when the last interstitial closed.
  float m_adv_time = 0;
  /// Every level, configured then generated; level n is at index n - 1.
  std::vector<std::shared_ptr<LevelConfig>> level_list;
  /// The stage scene to unload when the level is left.
  std::string scene_name;
  /// The level in play, or null.
  std::shared_ptr<LevelConfig> level_config;
  /// The level's cue receiver (its opening and ending shows), or empty.
  engine::Handle<engine::Component> timelineReciver;
  /// How the last defeat came: true by time, false by durability.
  bool is_die_by_time = true;

  /// Seconds after the last interstitial closed before a level win shows another.
  static constexpr float kInterstitialPause = 30.0f;

  /// Sets instance, fills the function table, registers the receivers and the dispatcher.
  void OnLoaded();
  /// The "level_system" dispatcher: the named operation's result, null for a name not in the table.
  Variant OnLevelSystemAPIFunction(const std::string& function, const ContentArray& param);

  /// Appends every level of every "level_config" file.
  void BuildConfig();
  /// Builds the named level: its stage, then (when the stage has loaded) its elements and truck.
  void BuildLevel(const std::string& level_name);
  /// Takes damage; at 0 the level is lost ("game_defeat").
  void GetHurt(int32_t damage);
  /// Revives the lost level with full durability and no time limit.
  void ContinueLevel();
  /// Leaves the level for the next one.
  void IntoNextLevel();
  /// Leaves the level to play it again.
  void ResetLevel();
  /// Appends five generated levels (content from one pool, stages from another). The draws come
  /// from this install's seed and the list's length alone, so a level number holds the same level
  /// on every launch of an install, however the list grew and whatever else the run drew.
  void AddRandomLevelConfig();
  /// A random pool index other than index among max_level_pond pools (0 when there are fewer than
  /// two), drawn from the extension's own numbers.
  int32_t RandomNumber(int32_t index);

  /// The first level of that name, or null.
  std::shared_ptr<LevelConfig> GetLevelConfig(const std::string& level_name) const;
  /// The level at that position, or null.
  std::shared_ptr<LevelConfig> GetLevelConfig(size_t index) const;
  /// Shows an interstitial: after a win (is_interval) only when more than 30 s have passed since
  /// the last one closed; after a retry always.
  void ShowInterstitialAd(bool is_interval);
  /// A copy of the record that shares nothing with it.
  static std::shared_ptr<LevelConfig> DeepCopyJson(const LevelConfig& record);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnDestroy() override;

 private:
  void OnStageLoaded(std::shared_ptr<LevelConfig> config, const LevelNumbers& numbers);
  /// Logs why level_name cannot be built and leaves it: the stage controller skips the player's own
  /// level; for any other the cover lifts.
  void RefuseBuild(const std::string& level_name, const std::string& why);
  void Leave(bool is_next);
  void LevelTimeSet();
  void OnStageReady();
  engine::Routine UpdateTruckIE();
  /// This install's seed of the generated levels, kept in the settings store; the first one is drawn
  /// from the run's random numbers, so a seeded run on a fresh install draws the same.
  uint32_t InstallSeed();
  std::optional<uint32_t> install_seed_;
  engine::Random level_draw_;
  engine::Routine LeaveAfterFade(std::string stage_scene, bool is_next);
};

/// The module "level_system": creates the LevelSystem on its own object.
class LevelSystemModule : public ModuleItem {
 public:
  /// Adds the system to the module's object and loads it.
  void OnLoaded() override;
};
