#pragma once

/// The names "debug_system" is reached by, and the settings key of its version text.
struct DebugSystemNames {
  static constexpr const char* system = "debug_system";
  // Functions.
  static constexpr const char* show_debug = "show_debug";
  static constexpr const char* show_set_version = "show_set_version";
  static constexpr const char* show_max = "show_max";
  static constexpr const char* save_version = "save_version";
  // Points of the module's template.
  static constexpr const char* debug_panel = "debug_panel";
  static constexpr const char* set_version_panel = "set_version_panel";
  static constexpr const char* version_input = "version_input";
  // Settings store key.
  static constexpr const char* debug_version_key = "debug_version_key";
};
