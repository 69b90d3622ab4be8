#pragma once
#include "runtime/ModuleSystem.h"

/// The start-up module "load_modules": registers the configuration files, starts analytics and ads,
/// refreshes the player's record and loads the game's modules in a fixed order, one step a frame.
class CorvidDemoLoadModules : public ModuleItem {
 public:
  /// Starts the start-up routine; its first step runs at once.
  void OnLoaded() override;
  /// Registers every "Config" catalogue item with the configuration store, then sends
  /// "build_all_config_finish".
  void BuildAllConfig();

 private:
  engine::Routine LoadModules();
  std::string Setting(const std::string& name) const;
};

/// Registers the start-up module's classes.
void RegisterLoadModulesClasses();
