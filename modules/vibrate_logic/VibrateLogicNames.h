#pragma once

/// The vibration logic's names on the wire, written once for the module and its senders: the
/// module, the messages it hears (no content) and the vibrations of its configuration.
struct VibrateLogicNames {
  /// The module (catalogue item and object name).
  static constexpr const char* vibrate_logic = "vibrate_logic";
  /// Its configuration: amplitude, frequency and duration per vibration.
  static constexpr const char* vibrate_config = "vibrate_config";

  // Heard.
  static constexpr const char* OpenGearShake = "OpenGearShake";
  static constexpr const char* OpenCrashShake = "OpenCrashShake";
  static constexpr const char* OpenDestinationShake = "OpenDestinationShake";
  static constexpr const char* OpenCashShake = "OpenCashShake";

  // Vibration names in "vibrate_config".
  static constexpr const char* GearShake = "GearShake";
  static constexpr const char* CrashShake = "CrashShake";
  static constexpr const char* DestinationShake = "DestinationShake";
  static constexpr const char* CashShake = "CashShake";
};
