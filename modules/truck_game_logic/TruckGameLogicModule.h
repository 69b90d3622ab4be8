#pragma once
#include "runtime/ModuleSystem.h"

/// The module "truck_game_logic": creates the TruckGameLogic on its own object.
class TruckGameLogicModule : public ModuleItem {
 public:
  /// Adds the gameplay rules to the module's object and loads them.
  void OnLoaded() override;
};
