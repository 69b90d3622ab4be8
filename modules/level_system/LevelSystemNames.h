#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/WireDescriptors.h"

class Variant;
namespace engine {
class Component;
class GameObject;
}  // namespace engine
struct LevelConfig;

/// The level system's names on the wire, written once for the module and its callers. Durability
/// is counted in whole points, as the level records give it.
struct LevelSystemNames {
  /// The module (catalogue item) and the system its named functions are registered under.
  static constexpr const char* level_system = "level_system";

  // Named functions.
  /// Reads the level list from the configuration.
  static constexpr NamedFunction<void> build_config{level_system, "build_config"};
  /// Builds the level of that name ("level_07"); a level that cannot be built is refused and logged.
  static constexpr NamedFunction<void, std::string> build_level{level_system, "build_level"};
  /// Leaves the level after the fade: for the next one, or to play it again.
  static constexpr NamedFunction<void> into_next_level{level_system, "into_next_level"};
  static constexpr NamedFunction<void> reset_level{level_system, "reset_level"};
  /// A revive: the level's durability and time afresh, the truck where it stopped.
  static constexpr NamedFunction<void> continue_level{level_system, "continue_level"};
  /// The stage scene's name, or null for none.
  static constexpr NamedFunction<void, Variant> set_current_stage_name{level_system, "set_current_stage_name"};
  /// Takes durability points off; at 0 the level is lost.
  static constexpr NamedFunction<void, int32_t> get_hurt{level_system, "get_hurt"};
  /// Adds durability points (the rewarded extra).
  static constexpr NamedFunction<void, int32_t> hurt_up{level_system, "hurt_up"};
  /// The level's elements (its start, finish and props), or null.
  static constexpr NamedFunction<engine::GameObject*> get_current_elements{level_system, "get_current_elements"};
  /// The level record's texts as written: its time limit in seconds and its durability points; null
  /// before a level is built.
  static constexpr NamedFunction<Variant> get_level_info_timer{level_system, "get_level_info_timer"};
  static constexpr NamedFunction<Variant> get_level_info_hp{level_system, "get_level_info_hp"};
  /// The level's record, or null before a level is built.
  static constexpr NamedFunction<std::shared_ptr<LevelConfig>> get_level_info{level_system, "get_level_info"};
  /// Whether the level was lost to the clock (false: to the truck's durability).
  static constexpr NamedFunction<bool> get_defeat_type{level_system, "get_defeat_type"};
  static constexpr NamedFunction<void, bool> set_defeat_type{level_system, "set_defeat_type"};
  /// The durability points left.
  static constexpr NamedFunction<int32_t> get_player_health{level_system, "get_player_health"};
  /// The truck's cue receiver for this level's shows, or null.
  static constexpr NamedFunction<engine::Component*> get_timeline{level_system, "get_timeline"};
  /// Appends five generated levels to the list.
  static constexpr NamedFunction<void> add_random_level_config{level_system, "add_random_level_config"};
  /// The number of levels in the list.
  static constexpr NamedFunction<int32_t> get_level_list_count{level_system, "get_level_list_count"};

  // Messages sent.
  /// The durability points left, at each change.
  static constexpr NamedMessage<int32_t> hp_update{"hp_update"};
  /// A level was built: the panels show its number and reset their counters.
  static constexpr NamedMessage<> update_top_level_ui{"update_top_level_ui"};
  /// One and two frames after the level is built: the truck's bodies are freed, then braked.
  static constexpr NamedMessage<> unpdate_truck_start{"unpdate_truck_start"};
  static constexpr NamedMessage<> unpdate_truck_finish{"unpdate_truck_finish"};
  /// The level is lost (by durability or by the clock).
  static constexpr NamedMessage<> game_defeat{"game_defeat"};
  // Messages received.
  static constexpr NamedMessage<> stage_ready{"stage_ready"};

  // Configuration and catalogue.
  static constexpr const char* level_config = "level_config";
  // Settings key: this install's seed of the generated levels.
  static constexpr const char* level_seed = "level_seed";
};
