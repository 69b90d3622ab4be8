#pragma once
#include <string>

#include "runtime/WireDescriptors.h"

/// The ads and analytics module's names on the wire, written once for the module and the start-up
/// sequence that drives it.
struct AdsBehaviorNames {
  /// The module (catalogue item and object name).
  static constexpr const char* ads_behavior = "ads_behavior";

  // Messages that start the services, and the mediation SDK's bulletin that it is ready.
  static constexpr NamedMessage<> behavior_system_facebook_init{"behavior_system_facebook_init"};
  /// The attribution service's app token and its event token table (the JSON text of "adjust_config").
  static constexpr NamedMessage<std::string, std::string> behavior_system_adjust_init{"behavior_system_adjust_init"};
  /// The mediation SDK's key and the interstitial, rewarded and app-open ad units.
  static constexpr NamedMessage<std::string, std::string, std::string, std::string> ads_system_max_init{
      "ads_system_max_init"};
  static constexpr NamedMessage<> ads_system_max_init_success{"ads_system_max_init_success"};

  /// The configuration item that holds the attribution service's token table.
  static constexpr const char* adjust_config = "adjust_config";
};
