#pragma once
// Names of the unlock, bonus, settings, teaching and effect panels, their elements and messages.
namespace game_ui_panel_names {
inline constexpr const char* kUnlockPanel = "unlock_panel";
inline constexpr const char* kBonusPanel = "bonus_panel";
inline constexpr const char* kSetPanel = "set_panel";
inline constexpr const char* kTeachingPanel = "teaching_panel";
inline constexpr const char* kEffectPanel = "effect_panel";
inline constexpr const char* kHomePanel = "home_panel";
inline constexpr const char* kGamePanel = "game_panel";
inline constexpr const char* kControlsPanel = "truck_control_ui";

inline constexpr const char* kOnSwitchSkin = "OnSwitchSkin";
inline constexpr const char* kCloseTruckUnlock = "close_truck_unlock";
inline constexpr const char* kUpdateCameraDrag = "update_camera_drag";
inline constexpr const char* kOnShowBonusPanel = "game_ui_on_show_bonus_panel";
inline constexpr const char* kResetGame = "game_ui_on_reset_game";

inline constexpr const char* kLevelSystem = "level_system";
inline constexpr const char* kIntoNextLevel = "into_next_level";

inline constexpr const char* kRwTypeVehicle = "vehicle";
inline constexpr const char* kRwTypeLevelReward = "level_reward";
inline constexpr const char* kFeedbackControllerKey = "FeedbackController";
}  // namespace game_ui_panel_names
