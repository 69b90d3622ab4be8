#pragma once
#include <cstdint>

#include "engine/core/Component.h"

/// Marks a level entity whose touch costs the truck durability; the level designer sets the cost.
class CollisibleBase : public engine::Component {
 public:
  /// Durability points one damaging touch costs.
  int32_t damage_num = 1;

  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, damage_num);
    return parents;
  }
};
