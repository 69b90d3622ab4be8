#pragma once

/// The names the vibration logic answers to: its messages and the vibrations they play.
namespace vibrate_logic_names {

inline constexpr const char* kModuleName = "vibrate_logic";

// Messages (no content).
inline constexpr const char* kOpenGearShake = "OpenGearShake";
inline constexpr const char* kOpenCrashShake = "OpenCrashShake";
inline constexpr const char* kOpenDestinationShake = "OpenDestinationShake";
inline constexpr const char* kOpenCashShake = "OpenCashShake";
// Vibration names in "vibrate_config".
inline constexpr const char* kGearShake = "GearShake";
inline constexpr const char* kCrashShake = "CrashShake";
inline constexpr const char* kDestinationShake = "DestinationShake";
inline constexpr const char* kCashShake = "CashShake";
}  // namespace vibrate_logic_names
