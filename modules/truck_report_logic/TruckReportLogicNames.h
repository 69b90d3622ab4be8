#pragma once
#include "runtime/WireDescriptors.h"

/// The road-point module's names: the module, its settings and the messages it hears.
struct TruckReportLogicNames {
  /// The module (catalogue item).
  static constexpr const char* truck_report_logic = "truck_report_logic";
  /// Setting: {"is_write": bool, "interval": units}.
  static constexpr const char* roadpoint_config = "roadpoint_config";
  /// Setting prefix of a level's reference route: "level_point_" + the level number.
  static constexpr const char* level_point_ = "level_point_";

  // Heard: the truck is rigged for a level (its route is measured from here), and the level's
  // driving is over.
  static constexpr NamedMessage<> set_truck_rig{"set_truck_rig"};
  static constexpr NamedMessage<> stop_truck_rig{"stop_truck_rig"};
};
