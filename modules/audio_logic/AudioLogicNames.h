#pragma once

/// The names the audio logic answers to: its messages and its sound vocabulary. Senders use these.
namespace AudioLogicNames {
// Messages.
inline constexpr const char* PlayEffect = "PlayEffect";
inline constexpr const char* PlayBGM = "PlayBGM";
// Sound names sent with "PlayEffect".
inline constexpr const char* GearSound = "GearSound";
inline constexpr const char* DrivingSound = "DrivingSound";
inline constexpr const char* StopDrivingSound = "StopDrivingSound";
inline constexpr const char* BackupSound = "BackupSound";
inline constexpr const char* StopBackupSound = "StopBackupSound";
inline constexpr const char* IdlingSound = "IdlingSound";
inline constexpr const char* StopIdlingSound = "StopIdlingSound";
inline constexpr const char* StartingSound = "StartingSound";
inline constexpr const char* DestinationSound = "DestinationSound";
inline constexpr const char* CrashSound = "CrashSound";
inline constexpr const char* CashSound = "CashSound";
inline constexpr const char* FireworksSound = "FireworksSound";
inline constexpr const char* BGM = "BGM";
// Theme tracks, one per stage of five levels.
inline constexpr const char* PortSound = "PortSound";
inline constexpr const char* FactorySound = "FactorySound";
inline constexpr const char* DesertSound = "DesertSound";
inline constexpr const char* FactoryWinterSound = "FactoryWinterSound";
// The button click, for panels that play it by name.
inline constexpr const char* ClickSound = "ClickSound";
}  // namespace AudioLogicNames
