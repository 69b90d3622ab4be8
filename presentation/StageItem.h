#pragma once
#include "runtime/BundleInfoSystem.h"

class StageItemInfo;

/// A loaded stage (a level's environment or the shop's): announces itself to the stage service.
class StageItem : public BundleItem {
 public:
  /// Becomes the stage service's current stage, when there is a stage service.
  void OnLoaded() override;
  /// The stage's info record (its named points), or null.
  StageItemInfo* stage_info() const;
};
