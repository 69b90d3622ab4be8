#pragma once

/// The road-point module's names: the module, its settings and the messages it hears.
struct TruckReportLogicNames {
  /// The module (catalogue item).
  static constexpr const char* truck_report_logic = "truck_report_logic";
  /// Setting: {"is_write": bool, "interval": units}.
  static constexpr const char* roadpoint_config = "roadpoint_config";
  /// Setting prefix of a level's reference route: "level_point_" + the level number.
  static constexpr const char* level_point_ = "level_point_";

  // Heard.
  static constexpr const char* set_truck_rig = "set_truck_rig";
  static constexpr const char* stop_truck_rig = "stop_truck_rig";
};
