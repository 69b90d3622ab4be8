#pragma once
#include "runtime/ModuleSystem.h"

/// The module "truck_control_ui": the on-screen driving controls on its own object, with the keys
/// and a game controller acting through them.
class TruckControlUIModule : public ModuleItem {
 public:
  /// Adds the TruckControlUI to the module's object and loads it with this module, and the keys.
  void OnLoaded() override;
};

/// Registers the driving controls' classes by name.
void RegisterTruckControlUIClasses();
