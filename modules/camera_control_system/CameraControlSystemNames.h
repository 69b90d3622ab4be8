#pragma once

/// The names the gameplay camera is known by: its system and named functions, and the messages it hears.
namespace camera_control_system_names {

inline constexpr const char* kSystemName = "camera_control_system";

// Named functions.
inline constexpr const char* kBuildCameraControlSystem = "build_camera_control_system";
inline constexpr const char* kSetPause = "set_pause";

// Heard: the driving controls' steering drag.
inline constexpr const char* kOnDragBegin = "truck_control_ui_on_drag_begin";
inline constexpr const char* kOnDragFinish = "truck_control_ui_on_drag_finish";

// Named functions called.
inline constexpr const char* kTruckSystem = "truck_system";
inline constexpr const char* kGetCurrentTruck = "get_current_truck";
inline constexpr const char* kLevelSystem = "level_system";
inline constexpr const char* kGetCurrentElements = "get_current_elements";

}  // namespace camera_control_system_names
