#pragma once

/// The level system's names on the wire, written once for the module and its callers.
struct LevelSystemNames {
  /// The module (catalogue item) and the system its named functions are registered under.
  static constexpr const char* level_system = "level_system";

  // Named functions.
  static constexpr const char* build_config = "build_config";
  static constexpr const char* build_level = "build_level";
  static constexpr const char* into_next_level = "into_next_level";
  static constexpr const char* reset_level = "reset_level";
  static constexpr const char* continue_level = "continue_level";
  static constexpr const char* set_current_stage_name = "set_current_stage_name";
  static constexpr const char* get_hurt = "get_hurt";
  static constexpr const char* hurt_up = "hurt_up";
  static constexpr const char* get_current_elements = "get_current_elements";
  static constexpr const char* get_level_info_timer = "get_level_info_timer";
  static constexpr const char* get_level_info_hp = "get_level_info_hp";
  static constexpr const char* get_level_info = "get_level_info";
  static constexpr const char* get_defeat_type = "get_defeat_type";
  static constexpr const char* set_defeat_type = "set_defeat_type";
  static constexpr const char* get_player_health = "get_player_health";
  static constexpr const char* get_timeline = "get_timeline";
  static constexpr const char* add_random_level_config = "add_random_level_config";
  static constexpr const char* get_level_list_count = "get_level_list_count";

  // Messages sent.
  static constexpr const char* on_set_skin = "on_set_skin";
  static constexpr const char* hp_update = "hp_update";
  static constexpr const char* update_top_level_ui = "update_top_level_ui";
  static constexpr const char* play_effect = "PlayEffect";
  static constexpr const char* unpdate_truck_start = "unpdate_truck_start";
  static constexpr const char* unpdate_truck_finish = "unpdate_truck_finish";
  static constexpr const char* set_truck_rig = "set_truck_rig";
  static constexpr const char* game_defeat = "game_defeat";
  static constexpr const char* game_ui_on_revive_game = "game_ui_on_revive_game";
  // Messages received.
  static constexpr const char* stage_ready = "stage_ready";

  // Configuration and catalogue.
  static constexpr const char* level_config = "level_config";
  // Settings key: this install's seed of the generated levels.
  static constexpr const char* level_seed = "level_seed";
};
