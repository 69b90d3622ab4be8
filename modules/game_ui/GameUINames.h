#pragma once

/// The names the game UI is known by: the module, its ten panels, the messages the panels hear and
/// send, and the named functions they call. Both halves of the panels use these.
namespace game_ui_names {

inline constexpr const char* kModuleName = "game_ui";

// Panels, by the name of their scene object (also the point in the module's item info).
inline constexpr const char* kHomePanel = "home_panel";
inline constexpr const char* kVictoryPanel = "victory_panel";
inline constexpr const char* kDefeatPanel = "defeat_panel";
inline constexpr const char* kGamePanel = "game_panel";
inline constexpr const char* kBonusPanel = "bonus_panel";
inline constexpr const char* kSetPanel = "set_panel";
inline constexpr const char* kTeachingPanel = "teaching_panel";
inline constexpr const char* kEffectPanel = "effect_panel";
inline constexpr const char* kUnlockPanel = "unlock_panel";
inline constexpr const char* kDurabilityPanel = "durability_panel";
// The driving controls' UI, shown and hidden with the panels.
inline constexpr const char* kTruckControlUI = "truck_control_ui";

// Messages heard.
inline constexpr const char* kBuildBefore = "build_before";
inline constexpr const char* kOnTeachingFinish = "game_ui_on_teaching_finish";
inline constexpr const char* kUpdateTimeText = "game_ui_update_time_text";
inline constexpr const char* kSetTimeToMiddle = "game_ui_set_time_to_middle";
inline constexpr const char* kMoveBoxTime = "game_ui_move_box_time";
inline constexpr const char* kMoveBoxTimeWithoutTeaching = "game_ui_move_box_time_without_teaching";
inline constexpr const char* kHideAllPanels = "game_ui_hide_all_panels";
inline constexpr const char* kShowAllPanels = "game_ui_show_all_panels";
inline constexpr const char* kUpdateTopLevelUI = "update_top_level_ui";
inline constexpr const char* kHomePanelHideTime = "home_panel_hide_time";
inline constexpr const char* kLevelSystemHurtUp = "level_system_hurt_up";
inline constexpr const char* kGameWin = "game_win";
inline constexpr const char* kGameDefeat = "game_defeat";
inline constexpr const char* kHpUpdate = "hp_update";
inline constexpr const char* kAfterAnimationEnd = "game_ui_after_animation_end";
inline constexpr const char* kOnStartControl = "truck_control_ui_on_start_control";
inline constexpr const char* kOnDragBegin = "truck_control_ui_on_drag_begin";
inline constexpr const char* kOnDragFinish = "truck_control_ui_on_drag_finish";
inline constexpr const char* kOnTouchBegin = "truck_control_ui_on_touch_begin";
inline constexpr const char* kOnTouchFinish = "truck_control_ui_on_touch_finish";
inline constexpr const char* kOnResetGame = "game_ui_on_reset_game";
inline constexpr const char* kTriggerRedVfx = "game_ui_trigger_red_vfx";
inline constexpr const char* kOnShowVicPanel = "game_ui_on_show_vic_panel";
inline constexpr const char* kOnShowDefPanel = "game_ui_on_show_def_panel";
inline constexpr const char* kOnShowBonusPanel = "game_ui_on_show_bonus_panel";
inline constexpr const char* kShowTeachingSteering = "game_ui_on_show_teaching_steering";
inline constexpr const char* kShowTeachingGears = "game_ui_on_show_teaching_gears";
inline constexpr const char* kShowTeachingTime = "game_ui_on_show_teaching_time";
inline constexpr const char* kHideTeachingSteering = "game_ui_on_hide_teaching_steering";
inline constexpr const char* kHideTeachingGears = "game_ui_on_hide_teaching_gears";

// Messages sent (besides some of the above).
inline constexpr const char* kOnReviveGame = "game_ui_on_revive_game";
inline constexpr const char* kGameState = "game_state";
inline constexpr const char* kOnSwitchSkin = "OnSwitchSkin";
inline constexpr const char* kCloseTruckUnlock = "close_truck_unlock";
inline constexpr const char* kUpdateCameraDrag = "update_camera_drag";

// Named functions called.
inline constexpr const char* kLevelSystem = "level_system";
inline constexpr const char* kResetLevel = "reset_level";
inline constexpr const char* kContinueLevel = "continue_level";
inline constexpr const char* kIntoNextLevel = "into_next_level";
inline constexpr const char* kHurtUp = "hurt_up";
inline constexpr const char* kGetDefeatType = "get_defeat_type";
inline constexpr const char* kGetLevelInfo = "get_level_info";
inline constexpr const char* kTruckGameLogic = "truck_game_logic";
inline constexpr const char* kGetInFinishAreaPercent = "get_in_finish_area_percent";
inline constexpr const char* kVehicleSystem = "vehicle_system";
inline constexpr const char* kGetTruckPre = "get_truck_pre";
inline constexpr const char* kGetTruckSkin = "get_truck_skin";
inline constexpr const char* kGetShopLevel = "get_shop_level";

// The platform settings key of the one-time rating request.
inline constexpr const char* kFeedbackControllerKey = "FeedbackController";

}  // namespace game_ui_names
