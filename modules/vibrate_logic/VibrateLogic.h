#pragma once
#include <string>
#include <vector>

#include "runtime/ModuleSystem.h"

/// One named vibration of "vibrate_config".
struct VibrateConfig {
  std::string name;
  /// Strength 0..1.
  float amplitude = 0;
  /// Sharpness 0..1.
  float frequency = 0;
  /// Seconds.
  float duration = 0;
  void Reflect(engine::FieldVisitor& v);
};

/// The module "vibrate_logic": four named vibrations asked for by message ("OpenGearShake",
/// "OpenCrashShake", "OpenDestinationShake", "OpenCashShake"), each a constant haptic pattern from
/// its "vibrate_config", played through the platform's haptics.
class VibrateLogic : public ModuleItem {
 public:
  static VibrateLogic* instance;

  std::vector<VibrateConfig> vibrate_configs;
  /// The player's vibration setting: off plays nothing.
  bool is_vibrate_on = true;

  /// Reads "vibrate_config".
  void OnLoaded() override;
  /// Parses "vibrate_config" into vibrate_configs; throws naming the file at fault.
  void LoadVibrateConfig();
  /// Plays every configuration of that name, in list order; a name with none plays nothing.
  void OpenVibrate(const std::string& name);
  /// The settings switch for vibration.
  void SetVibrateOn(bool on) { is_vibrate_on = on; }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnGearShake();
  void OnCrashShake();
  void OnDestinationShake();
  void OnCashShake();
};
