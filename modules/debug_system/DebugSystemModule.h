#pragma once
#include "runtime/ModuleSystem.h"

/// The module "debug_system": attaches the DebugSystem to its own object and loads it. In a build
/// without debug tools (DOCKRUN_DEBUG_TOOLS off) it removes its object instead, panel and tap area
/// with it, and registers nothing.
class DebugSystemModule : public ModuleItem {
 public:
  void OnLoaded() override;
};
