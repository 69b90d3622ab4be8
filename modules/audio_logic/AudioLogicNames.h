#pragma once
#include <string>

#include "runtime/WireDescriptors.h"

/// The audio logic's names on the wire, written once for the module and its senders: the module,
/// the messages it hears and the sound names "PlayEffect" carries.
struct AudioLogicNames {
  /// The module (catalogue item and object name).
  static constexpr const char* audio_logic = "audio_logic";
  /// Its configuration: the sound names and their clips' keys.
  static constexpr const char* audio_config = "audio_config";

  // Heard. "PlayEffect" carries a sound name and, for some names, the object or the point (metres)
  // it sounds from, so its content has no fixed types.
  static constexpr const char* PlayEffect = "PlayEffect";
  /// A music track by its sound name.
  static constexpr NamedMessage<std::string> PlayBGM{"PlayBGM"};

  // Sound names sent with "PlayEffect".
  static constexpr const char* GearSound = "GearSound";
  static constexpr const char* DrivingSound = "DrivingSound";
  static constexpr const char* StopDrivingSound = "StopDrivingSound";
  static constexpr const char* BackupSound = "BackupSound";
  static constexpr const char* StopBackupSound = "StopBackupSound";
  static constexpr const char* IdlingSound = "IdlingSound";
  static constexpr const char* StopIdlingSound = "StopIdlingSound";
  static constexpr const char* StartingSound = "StartingSound";
  static constexpr const char* DestinationSound = "DestinationSound";
  static constexpr const char* CrashSound = "CrashSound";
  static constexpr const char* CashSound = "CashSound";
  static constexpr const char* FireworksSound = "FireworksSound";
  static constexpr const char* BGM = "BGM";
  /// The button click (2D), played by ButtonClickSound.
  static constexpr const char* ClickSound = "ClickSound";
  /// The clock's tick in a level's last ten seconds (2D).
  static constexpr const char* TickSound = "TickSound";

  // Theme tracks, one per stage of five levels.
  static constexpr const char* PortSound = "PortSound";
  static constexpr const char* FactorySound = "FactorySound";
  static constexpr const char* DesertSound = "DesertSound";
  static constexpr const char* FactoryWinterSound = "FactoryWinterSound";
};
