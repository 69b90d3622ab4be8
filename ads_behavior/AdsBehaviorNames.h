#pragma once

/// The ads and analytics module's names on the wire, written once for the module and the start-up
/// sequence that drives it.
struct AdsBehaviorNames {
  /// The module (catalogue item and object name).
  static constexpr const char* ads_behavior = "ads_behavior";

  // Messages that start the services, and the mediation SDK's bulletin that it is ready.
  static constexpr const char* behavior_system_facebook_init = "behavior_system_facebook_init";
  static constexpr const char* behavior_system_adjust_init = "behavior_system_adjust_init";
  static constexpr const char* ads_system_max_init = "ads_system_max_init";
  static constexpr const char* ads_system_max_init_success = "ads_system_max_init_success";

  /// The configuration item that holds the attribution service's token table.
  static constexpr const char* adjust_config = "adjust_config";
};
