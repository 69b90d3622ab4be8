#pragma once

/// The game UI's names on the wire, written once for its panels: the module, the ten panels, the
/// messages the panels hear and send, and the named functions they call.
struct GameUINames {
  /// The module (catalogue item and object name).
  static constexpr const char* game_ui = "game_ui";

  // Panels, by the name of their scene object (also the point in the module's item info).
  static constexpr const char* home_panel = "home_panel";
  static constexpr const char* victory_panel = "victory_panel";
  static constexpr const char* defeat_panel = "defeat_panel";
  static constexpr const char* game_panel = "game_panel";
  static constexpr const char* bonus_panel = "bonus_panel";
  static constexpr const char* set_panel = "set_panel";
  static constexpr const char* teaching_panel = "teaching_panel";
  static constexpr const char* effect_panel = "effect_panel";
  static constexpr const char* unlock_panel = "unlock_panel";
  static constexpr const char* durability_panel = "durability_panel";
  // The driving controls' UI, shown and hidden with the panels.
  static constexpr const char* truck_control_ui = "truck_control_ui";

  // Messages heard.
  static constexpr const char* build_before = "build_before";
  static constexpr const char* game_ui_on_teaching_finish = "game_ui_on_teaching_finish";
  static constexpr const char* game_ui_update_time_text = "game_ui_update_time_text";
  static constexpr const char* game_ui_set_time_to_middle = "game_ui_set_time_to_middle";
  static constexpr const char* game_ui_move_box_time = "game_ui_move_box_time";
  static constexpr const char* game_ui_move_box_time_without_teaching = "game_ui_move_box_time_without_teaching";
  static constexpr const char* game_ui_hide_all_panels = "game_ui_hide_all_panels";
  static constexpr const char* game_ui_show_all_panels = "game_ui_show_all_panels";
  static constexpr const char* home_panel_hide_time = "home_panel_hide_time";
  static constexpr const char* level_system_hurt_up = "level_system_hurt_up";
  static constexpr const char* game_ui_after_animation_end = "game_ui_after_animation_end";
  static constexpr const char* truck_control_ui_on_start_control = "truck_control_ui_on_start_control";
  static constexpr const char* truck_control_ui_on_drag_begin = "truck_control_ui_on_drag_begin";
  static constexpr const char* truck_control_ui_on_drag_finish = "truck_control_ui_on_drag_finish";
  static constexpr const char* truck_control_ui_on_touch_begin = "truck_control_ui_on_touch_begin";
  static constexpr const char* truck_control_ui_on_touch_finish = "truck_control_ui_on_touch_finish";
  static constexpr const char* game_ui_on_reset_game = "game_ui_on_reset_game";
  static constexpr const char* game_ui_trigger_red_vfx = "game_ui_trigger_red_vfx";
  static constexpr const char* game_ui_on_show_vic_panel = "game_ui_on_show_vic_panel";
  static constexpr const char* game_ui_on_show_def_panel = "game_ui_on_show_def_panel";
  static constexpr const char* game_ui_on_show_bonus_panel = "game_ui_on_show_bonus_panel";
  static constexpr const char* game_ui_on_show_teaching_steering = "game_ui_on_show_teaching_steering";
  static constexpr const char* game_ui_on_show_teaching_gears = "game_ui_on_show_teaching_gears";
  static constexpr const char* game_ui_on_show_teaching_time = "game_ui_on_show_teaching_time";
  static constexpr const char* game_ui_on_hide_teaching_steering = "game_ui_on_hide_teaching_steering";
  static constexpr const char* game_ui_on_hide_teaching_gears = "game_ui_on_hide_teaching_gears";

  // Messages sent (besides some of the above).
  static constexpr const char* game_ui_on_revive_game = "game_ui_on_revive_game";


  // The platform settings key of the one-time rating request.
  static constexpr const char* FeedbackController = "FeedbackController";
};
