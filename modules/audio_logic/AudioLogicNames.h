#pragma once

/// The names the audio logic answers to: its messages and its sound vocabulary. Senders use these.
namespace audio_logic_names {

inline constexpr const char* kModuleName = "audio_logic";

// Messages.
inline constexpr const char* kPlayEffect = "PlayEffect";
inline constexpr const char* kPlayBGM = "PlayBGM";
// Sound names sent with "PlayEffect".
inline constexpr const char* kGearSound = "GearSound";
inline constexpr const char* kDrivingSound = "DrivingSound";
inline constexpr const char* kStopDrivingSound = "StopDrivingSound";
inline constexpr const char* kBackupSound = "BackupSound";
inline constexpr const char* kStopBackupSound = "StopBackupSound";
inline constexpr const char* kIdlingSound = "IdlingSound";
inline constexpr const char* kStopIdlingSound = "StopIdlingSound";
inline constexpr const char* kStartingSound = "StartingSound";
inline constexpr const char* kDestinationSound = "DestinationSound";
inline constexpr const char* kCrashSound = "CrashSound";
inline constexpr const char* kCashSound = "CashSound";
inline constexpr const char* kFireworksSound = "FireworksSound";
inline constexpr const char* kBGM = "BGM";
// Theme tracks, one per stage of five levels.
inline constexpr const char* kPortSound = "PortSound";
inline constexpr const char* kFactorySound = "FactorySound";
inline constexpr const char* kDesertSound = "DesertSound";
inline constexpr const char* kFactoryWinterSound = "FactoryWinterSound";
// The button click (2D), played by ButtonClickSound.
inline constexpr const char* kClickSound = "ClickSound";
}  // namespace audio_logic_names
