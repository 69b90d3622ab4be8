#pragma once
#include <cstdint>
#include <string>

#include "runtime/WireDescriptors.h"

/// The game UI's names on the wire, written once for its panels: the module, the ten panels and the
/// messages that are the panels' own. (What they hear from the level flow, the controls and the
/// rules, and the functions they call, are in their owners' names headers.)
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

  // The level's opening: panels out of the way, the timer box moved, the panels back.
  static constexpr NamedMessage<> game_ui_hide_all_panels{"game_ui_hide_all_panels"};
  static constexpr NamedMessage<> game_ui_show_all_panels{"game_ui_show_all_panels"};
  static constexpr NamedMessage<> game_ui_set_time_to_middle{"game_ui_set_time_to_middle"};
  /// The timer box moves to its corner, then the time lesson (or none) and the panels follow.
  static constexpr NamedMessage<> game_ui_move_box_time{"game_ui_move_box_time"};
  static constexpr NamedMessage<> game_ui_move_box_time_without_teaching{"game_ui_move_box_time_without_teaching"};
  /// The opening is over and the panels are back.
  static constexpr NamedMessage<> game_ui_after_animation_end{"game_ui_after_animation_end"};
  /// The level timer's text ("37s", "∞").
  static constexpr NamedMessage<std::string> game_ui_update_time_text{"game_ui_update_time_text"};
  /// The seconds left on the level timer with each text (−1 for no limit): the last ten warn.
  static constexpr NamedMessage<float> game_ui_update_time_left{"game_ui_update_time_left"};
  static constexpr NamedMessage<> home_panel_hide_time{"home_panel_hide_time"};

  // The lessons.
  static constexpr NamedMessage<> game_ui_on_show_teaching_steering{"game_ui_on_show_teaching_steering"};
  static constexpr NamedMessage<> game_ui_on_show_teaching_gears{"game_ui_on_show_teaching_gears"};
  static constexpr NamedMessage<> game_ui_on_show_teaching_time{"game_ui_on_show_teaching_time"};
  static constexpr NamedMessage<> game_ui_on_hide_teaching_steering{"game_ui_on_hide_teaching_steering"};
  static constexpr NamedMessage<> game_ui_on_hide_teaching_gears{"game_ui_on_hide_teaching_gears"};
  static constexpr NamedMessage<> game_ui_on_teaching_finish{"game_ui_on_teaching_finish"};

  // The level's ends and what follows them.
  static constexpr NamedMessage<> game_ui_on_show_vic_panel{"game_ui_on_show_vic_panel"};
  static constexpr NamedMessage<> game_ui_on_show_def_panel{"game_ui_on_show_def_panel"};
  static constexpr NamedMessage<> game_ui_on_show_bonus_panel{"game_ui_on_show_bonus_panel"};
  /// A retry or a next level from a panel: the controls and the in-game panel start afresh.
  static constexpr NamedMessage<> game_ui_on_reset_game{"game_ui_on_reset_game"};
  /// A revive: the level goes on where it was lost.
  static constexpr NamedMessage<> game_ui_on_revive_game{"game_ui_on_revive_game"};
  /// Durability points bought with a rewarded ad, for the panels' counters.
  static constexpr NamedMessage<int32_t> level_system_hurt_up{"level_system_hurt_up"};
  /// A hit: the screen's edges flash red.
  static constexpr NamedMessage<> game_ui_trigger_red_vfx{"game_ui_trigger_red_vfx"};

  // The platform settings key of the one-time rating request.
  static constexpr const char* FeedbackController = "FeedbackController";
};
