#pragma once

/// The names the driving controls are known by: the module, the messages they send and hear, the
/// named functions they call, and the desktop inputs they read.
namespace truck_control_ui_names {

inline constexpr const char* kModuleName = "truck_control_ui";

// Sent.
inline constexpr const char* kPlayerLineDrive = "PlayerLineDrive";
inline constexpr const char* kOnTouchBegin = "truck_control_ui_on_touch_begin";
inline constexpr const char* kOnTouchFinish = "truck_control_ui_on_touch_finish";
inline constexpr const char* kOnStartControl = "truck_control_ui_on_start_control";
inline constexpr const char* kOnDragBegin = "truck_control_ui_on_drag_begin";
inline constexpr const char* kOnDrag = "truck_control_ui_on_drag";
inline constexpr const char* kOnDragFinish = "truck_control_ui_on_drag_finish";
inline constexpr const char* kHideTeachingSteering = "game_ui_on_hide_teaching_steering";
inline constexpr const char* kHideTeachingGears = "game_ui_on_hide_teaching_gears";
inline constexpr const char* kOnFirstClick = "OnFirstClick";
inline constexpr const char* kOpenGearShake = "OpenGearShake";
inline constexpr const char* kPlayEffect = "PlayEffect";

// Heard.
inline constexpr const char* kResetGame = "game_ui_on_reset_game";
inline constexpr const char* kReviveGame = "game_ui_on_revive_game";
inline constexpr const char* kGameState = "game_state";
inline constexpr const char* kUpdateTruckStart = "unpdate_truck_start";
inline constexpr const char* kUpdateTruckFinish = "unpdate_truck_finish";

// Named functions called.
inline constexpr const char* kTruckControlSystem = "truck_control_system";
inline constexpr const char* kSetMotorSteering = "set_motor_steering";
inline constexpr const char* kSetDrive = "set_drive";
inline constexpr const char* kSetBrake = "set_brake";
inline constexpr const char* kSetControl = "set_control";
inline constexpr const char* kTruckSystem = "truck_system";
inline constexpr const char* kOnPlaySmoke = "on_play_smoke";
inline constexpr const char* kGetCurrentTruck = "get_current_truck";
inline constexpr const char* kTruckGameLogic = "truck_game_logic";
inline constexpr const char* kSetIsMoveTruck = "set_is_move_truck";

// The panel shown at the first control of a level.
inline constexpr const char* kGamePanel = "game_panel";

// Desktop inputs (engine::Input), fed by the window from the keys and a game controller.
inline constexpr const char* kSteeringAxis = "Steering";
inline constexpr const char* kDriveButton = "Drive";
inline constexpr const char* kGearButton = "Gear";

}  // namespace truck_control_ui_names
