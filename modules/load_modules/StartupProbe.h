#pragma once
#include "runtime/ModuleSystem.h"

/// Stands in for the start-up sequence until the game's own modules exist: proves the boot chain by
/// logging that "load_modules" was loaded, with the frame and its greeting setting.
class StartupProbe : public ModuleItem {
 public:
  void OnLoaded() override;
};

/// Registers the start-up module's classes.
void RegisterLoadModulesClasses();
