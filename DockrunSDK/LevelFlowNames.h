#pragma once

/// Names that the level flow (the stage controller, the level system, the timer and the effects)
/// reaches and that no module of the build defines yet: the gameplay camera, the game UI's messages
/// and panels, the vehicle mall's message and the truck's camera points. (The truck, control and
/// gameplay rules modules' names are in their own names headers.)
struct LevelFlowNames {
  // Messages.
  static constexpr const char* build_before = "build_before";
  static constexpr const char* game_ui_update_time_text = "game_ui_update_time_text";
  static constexpr const char* game_ui_hide_all_panels = "game_ui_hide_all_panels";
  static constexpr const char* game_ui_show_all_panels = "game_ui_show_all_panels";
  static constexpr const char* game_ui_set_time_to_middle = "game_ui_set_time_to_middle";
  static constexpr const char* game_ui_after_animation_end = "game_ui_after_animation_end";
  static constexpr const char* game_ui_on_show_teaching_steering = "game_ui_on_show_teaching_steering";
  static constexpr const char* game_ui_on_show_teaching_gears = "game_ui_on_show_teaching_gears";
  static constexpr const char* game_ui_move_box_time = "game_ui_move_box_time";
  static constexpr const char* game_ui_move_box_time_without_teaching = "game_ui_move_box_time_without_teaching";
  static constexpr const char* game_ui_on_show_bonus_panel = "game_ui_on_show_bonus_panel";
  static constexpr const char* add_camera_fx = "add_camera_fx";
  static constexpr const char* add_camera_fx_switch = "add_camera_fx_switch";

  // Panels.
  static constexpr const char* victory_panel = "victory_panel";
  static constexpr const char* home_panel = "home_panel";
  static constexpr const char* game_panel = "game_panel";
  static constexpr const char* truck_control_ui = "truck_control_ui";
  static constexpr const char* teaching_panel = "teaching_panel";
  static constexpr const char* bonus_panel = "bonus_panel";

  // Named points.
  static constexpr const char* camera_01 = "camera_01";
  static constexpr const char* cm_end = "cm_end";
};
