#pragma once

/// The truck module's names on the wire, written once for the module and its callers.
struct TruckSystemNames {
  /// The module (catalogue item and object name) and the system its named functions are registered under.
  static constexpr const char* truck_system = "truck_system";

  /// The catalogue type of the trucks it loads.
  static constexpr const char* truck_item_type = "Truck";

  // Named functions of "truck_system".
  static constexpr const char* load_truck = "load_truck";
  static constexpr const char* get_current_truck = "get_current_truck";
  static constexpr const char* delete_destory_truck = "delete_destory_truck";
  static constexpr const char* on_play_smoke = "on_play_smoke";
};
