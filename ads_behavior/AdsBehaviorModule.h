#pragma once
#include "runtime/ModuleSystem.h"

/// The module "ads_behavior": attaches the social and attribution analytics implementations and the
/// ad-mediation implementation to its own object, in that order, and loads each.
class AdsBehaviorModule : public ModuleItem {
 public:
  void OnLoaded() override;
};
