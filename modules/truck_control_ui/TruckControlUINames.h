#pragma once
#include "engine/math/Vector.h"
#include "runtime/WireDescriptors.h"

/// The driving controls' names on the wire, written once for the module and its listeners: the
/// module, the messages they send and the desktop inputs they read. The named functions they call
/// and the messages they hear are their owners' (TruckControlNames, TruckSystemNames, ...).
struct TruckControlUINames {
  /// The module (catalogue item, object and panel name).
  static constexpr const char* truck_control_ui = "truck_control_ui";

  // Sent.
  /// The throttle is held (true) or let go, for the prediction line.
  static constexpr NamedMessage<bool> PlayerLineDrive{"PlayerLineDrive"};
  /// The wheel is touched and let go (the throttle).
  static constexpr NamedMessage<> truck_control_ui_on_touch_begin{"truck_control_ui_on_touch_begin"};
  static constexpr NamedMessage<> truck_control_ui_on_touch_finish{"truck_control_ui_on_touch_finish"};
  /// Any control was used (the level's panels give way to the drive).
  static constexpr NamedMessage<> truck_control_ui_on_start_control{"truck_control_ui_on_start_control"};
  /// A steering drag begins and ends, with the pointer's screen position in pixels; and each move.
  static constexpr NamedMessage<engine::Vector2> truck_control_ui_on_drag_begin{"truck_control_ui_on_drag_begin"};
  static constexpr NamedMessage<> truck_control_ui_on_drag{"truck_control_ui_on_drag"};
  static constexpr NamedMessage<engine::Vector2> truck_control_ui_on_drag_finish{"truck_control_ui_on_drag_finish"};
  /// The level's first control (throttle or gear): the crossing lights start.
  static constexpr NamedMessage<> OnFirstClick{"OnFirstClick"};

  /// The panel shown at the first control of a level.
  static constexpr const char* game_panel = "game_panel";

  // Desktop inputs (engine::Input), fed by the window from the keys and a game controller.
  static constexpr const char* steering_axis = "Steering";
  static constexpr const char* drive_button = "Drive";
  static constexpr const char* gear_button = "Gear";
};
