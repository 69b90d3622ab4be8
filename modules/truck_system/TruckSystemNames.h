#pragma once
#include <string>

#include "runtime/WireDescriptors.h"

namespace engine {
class GameObject;
}

/// The truck module's names on the wire, written once for the module and its callers.
struct TruckSystemNames {
  /// The module (catalogue item and object name) and the system its named functions are registered under.
  static constexpr const char* truck_system = "truck_system";

  /// The catalogue type of the trucks it loads.
  static constexpr const char* truck_item_type = "Truck";

  // Named functions of "truck_system".
  /// Loads and builds the catalogue's truck of that name as the current truck; it, or null when the
  /// catalogue has none.
  static constexpr NamedFunction<engine::GameObject*, std::string> load_truck{truck_system, "load_truck"};
  /// The truck in play, or null.
  static constexpr NamedFunction<engine::GameObject*> get_current_truck{truck_system, "get_current_truck"};
  /// Destroys the truck in play (at the end of the frame).
  static constexpr NamedFunction<void> delete_destory_truck{truck_system, "delete_destory_truck"};
  /// The truck's black smoke on.
  static constexpr NamedFunction<void> on_play_smoke{truck_system, "on_play_smoke"};
};
