/*
 * Holds the strings by which the mall's code and its partners find each other, so a changed text
 * must change on both sides.
 */
#pragma once
// The vehicle mall's names: its system, functions, messages, points, panels and stage.
namespace unlock_vehicle_names {
// The controller's function table spells this text out itself in its header; keep the two equal.
inline constexpr const char* kSystem = "vehicle_system";
inline constexpr const char* kGetTruckPre = "get_truck_pre";
inline constexpr const char* kGetTruckSkin = "get_truck_skin";
inline constexpr const char* kGetShopLevel = "get_shop_level";

inline constexpr const char* kOpenTruckUnlock = "open_truck_unlock";
inline constexpr const char* kCloseTruckUnlock = "close_truck_unlock";
inline constexpr const char* kUpdateCameraDrag = "update_camera_drag";
inline constexpr const char* kOnSwitchSkin = "OnSwitchSkin";
inline constexpr const char* kOnSetSkin = "on_set_skin";

inline constexpr const char* kUnlockConfig = "truck_unlock_config";
inline constexpr const char* kShowTruckPoint = "show_truck";
inline constexpr const char* kCameraPoint = "camera";
inline constexpr const char* kTruckPoint = "truck";
inline constexpr const char* kTruckBoxPoint = "truck_box";

inline constexpr const char* kUnlockPanel = "unlock_panel";
inline constexpr const char* kControlsPanel = "truck_control_ui";
inline constexpr const char* kMallStage = "vehicle_mall";
// Joined with a level's truck name to give the module to load: "unlock_" and "van" make
// "unlock_van".
inline constexpr const char* kVehicleModulePrefix = "unlock_";
}  // namespace unlock_vehicle_names
