#pragma once

/// The driving controls' names on the wire, written once for the module and its listeners: the
/// module, the messages they send and hear, and the desktop inputs they read. The named functions
/// they call are their owners' (TruckControlNames, TruckSystemNames).
struct TruckControlUINames {
  /// The module (catalogue item, object and panel name).
  static constexpr const char* truck_control_ui = "truck_control_ui";

  // Sent.
  static constexpr const char* PlayerLineDrive = "PlayerLineDrive";
  static constexpr const char* truck_control_ui_on_touch_begin = "truck_control_ui_on_touch_begin";
  static constexpr const char* truck_control_ui_on_touch_finish = "truck_control_ui_on_touch_finish";
  static constexpr const char* truck_control_ui_on_start_control = "truck_control_ui_on_start_control";
  static constexpr const char* truck_control_ui_on_drag_begin = "truck_control_ui_on_drag_begin";
  static constexpr const char* truck_control_ui_on_drag = "truck_control_ui_on_drag";
  static constexpr const char* truck_control_ui_on_drag_finish = "truck_control_ui_on_drag_finish";
  static constexpr const char* game_ui_on_hide_teaching_steering = "game_ui_on_hide_teaching_steering";
  static constexpr const char* game_ui_on_hide_teaching_gears = "game_ui_on_hide_teaching_gears";
  static constexpr const char* OnFirstClick = "OnFirstClick";
  static constexpr const char* OpenGearShake = "OpenGearShake";
  static constexpr const char* PlayEffect = "PlayEffect";

  // Heard.
  static constexpr const char* game_ui_on_reset_game = "game_ui_on_reset_game";
  static constexpr const char* game_ui_on_revive_game = "game_ui_on_revive_game";
  static constexpr const char* game_state = "game_state";
  static constexpr const char* unpdate_truck_start = "unpdate_truck_start";
  static constexpr const char* unpdate_truck_finish = "unpdate_truck_finish";

  // Named function of the gameplay rules, which are not part of the game yet.
  static constexpr const char* truck_game_logic = "truck_game_logic";
  static constexpr const char* set_is_move_truck = "set_is_move_truck";

  /// The panel shown at the first control of a level.
  static constexpr const char* game_panel = "game_panel";

  // Desktop inputs (engine::Input), fed by the window from the keys and a game controller.
  static constexpr const char* steering_axis = "Steering";
  static constexpr const char* drive_button = "Drive";
  static constexpr const char* gear_button = "Gear";
};
