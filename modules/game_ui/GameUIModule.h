#pragma once
#include "runtime/ModuleSystem.h"

/// The module "game_ui": the game's screen panels, loaded by the start-up sequence.
class GameUIModule : public ModuleItem {
 public:
  std::string_view TypeName() const override { return "GameUIModule"; }
  /// Adds a GameUI to the module's object and loads it with this module.
  void OnLoaded() override;
};
