#pragma once

/// The names the vibration logic answers to: its messages and the vibrations they play.
namespace VibrateLogicNames {
// Messages (no content).
inline constexpr const char* OpenGearShake = "OpenGearShake";
inline constexpr const char* OpenCrashShake = "OpenCrashShake";
inline constexpr const char* OpenDestinationShake = "OpenDestinationShake";
inline constexpr const char* OpenCashShake = "OpenCashShake";
// Vibration names in "vibrate_config".
inline constexpr const char* GearShake = "GearShake";
inline constexpr const char* CrashShake = "CrashShake";
inline constexpr const char* DestinationShake = "DestinationShake";
inline constexpr const char* CashShake = "CashShake";
}  // namespace VibrateLogicNames
