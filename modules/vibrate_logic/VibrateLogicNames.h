#pragma once
#include "runtime/WireDescriptors.h"

/// The vibration logic's names on the wire, written once for the module and its senders: the
/// module, the messages it hears (no content) and the vibrations of its configuration.
struct VibrateLogicNames {
  /// The module (catalogue item and object name).
  static constexpr const char* vibrate_logic = "vibrate_logic";
  /// Its configuration: amplitude, frequency and duration per vibration.
  static constexpr const char* vibrate_config = "vibrate_config";

  // Heard: a gear change, a crash, the bay reached and a coin taken.
  static constexpr NamedMessage<> OpenGearShake{"OpenGearShake"};
  static constexpr NamedMessage<> OpenCrashShake{"OpenCrashShake"};
  static constexpr NamedMessage<> OpenDestinationShake{"OpenDestinationShake"};
  static constexpr NamedMessage<> OpenCashShake{"OpenCashShake"};

  // Vibration names in "vibrate_config".
  static constexpr const char* GearShake = "GearShake";
  static constexpr const char* CrashShake = "CrashShake";
  static constexpr const char* DestinationShake = "DestinationShake";
  static constexpr const char* CashShake = "CashShake";
};
