/*
 * Publishes a loaded stage as the current one, and casts its info record, giving null for another
 * kind.
 */
#include "presentation/StageItem.h"

#include "presentation/StageItemInfo.h"
#include "presentation/StageSystem.h"

void StageItem::OnLoaded() {
  if (StageSystem::instance) StageSystem::instance->current_stage = this;
}

StageItemInfo* StageItem::stage_info() const { return dynamic_cast<StageItemInfo*>(item_info.Get()); }
