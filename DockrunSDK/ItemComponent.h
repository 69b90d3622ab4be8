#pragma once
#include <cstdint>

#include "DockrunSDK/CollectBase.h"

/// Marks a coin: its value is added to the player's coins when the truck drives through it.
class ItemComponent : public CollectBase {
 public:
  /// Coins this item is worth.
  int32_t gold = 10;

  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override {
    const auto parents = CollectBase::ReflectFields(v);
    DOCKRUN_FIELD(v, gold);
    return parents;
  }
};
