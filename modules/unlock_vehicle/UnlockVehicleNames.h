#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Vector.h"
#include "runtime/WireDescriptors.h"

namespace engine {
class MeshRenderer;
}

/// The vehicle mall's names: its system, functions, messages, points, panels and stage.
struct UnlockVehicleNames {
  /// The system its named functions are registered under.
  static constexpr const char* vehicle_system = "vehicle_system";

  // Named functions; each reads the saved level's row of "truck_unlock_config" (none: no progress).
  /// The vehicle progress around the saved level, shares 0..1: x 0, y the level before's, z this one's.
  static constexpr NamedFunction<engine::Vector3> get_truck_pre{vehicle_system, "get_truck_pre"};
  /// The skin on offer at the saved level ("" without a row).
  static constexpr NamedFunction<std::string> get_truck_skin{vehicle_system, "get_truck_skin"};
  /// The index in the level list of the level whose truck the offer dresses.
  static constexpr NamedFunction<int32_t> get_shop_level{vehicle_system, "get_shop_level"};

  // Heard.
  /// A level was left, for the next one (true) or to play it again: the showroom opens when an offer
  /// is due, and the level loop goes on when it closes.
  static constexpr NamedMessage<bool> open_truck_unlock{"open_truck_unlock"};
  /// The showroom closes.
  static constexpr NamedMessage<> close_truck_unlock{"close_truck_unlock"};
  /// A drag over the showroom: the pointer's move since the last, pixels (x turns it).
  static constexpr NamedMessage<engine::Vector3> update_camera_drag{"update_camera_drag"};
  /// Whether the player took the skin on offer.
  static constexpr NamedMessage<bool> OnSwitchSkin{"OnSwitchSkin"};
  /// The level's truck body and box renderers (either may be null), for the skin the player owns.
  static constexpr NamedMessage<engine::MeshRenderer*, engine::MeshRenderer*> on_set_skin{"on_set_skin"};

  /// Its configuration: the levels' vehicle rows.
  static constexpr const char* truck_unlock_config = "truck_unlock_config";
  // Points of the module and of a showroom truck's module.
  static constexpr const char* show_truck = "show_truck";
  static constexpr const char* camera = "camera";
  static constexpr const char* truck = "truck";
  static constexpr const char* truck_box = "truck_box";

  // Panels, the showroom's stage and the prefix of its trucks' modules ("unlock_" + truck name).
  static constexpr const char* unlock_panel = "unlock_panel";
  static constexpr const char* truck_control_ui = "truck_control_ui";
  static constexpr const char* vehicle_mall = "vehicle_mall";
  static constexpr const char* unlock_ = "unlock_";
};
