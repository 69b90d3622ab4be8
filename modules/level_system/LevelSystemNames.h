#pragma once

/// The level system's names on the wire, written once for its callers (and for the module when it comes).
struct LevelSystemNames {
  /// The module (catalogue item) and the system its named functions are registered under.
  static constexpr const char* level_system = "level_system";

  // Named functions of "level_system".
  static constexpr const char* build_config = "build_config";
  static constexpr const char* get_player_health = "get_player_health";
  static constexpr const char* get_hurt = "get_hurt";
  static constexpr const char* get_defeat_type = "get_defeat_type";
  static constexpr const char* get_current_elements = "get_current_elements";
  static constexpr const char* get_timeline = "get_timeline";
};
