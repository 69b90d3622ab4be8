#pragma once
#include "DockrunSDK/CollisibleBase.h"
#include "engine/core/Transform.h"

/// Marks a car that the level moves; its companion `bro` is hidden with it when it is cleared away.
class AiCarComponent : public CollisibleBase {
 public:
  /// A companion entity (a car's shadow or trailer), hidden together with the car.
  engine::Handle<engine::Transform> bro;

  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override {
    const auto parents = CollisibleBase::ReflectFields(v);
    DOCKRUN_FIELD(v, bro);
    return parents;
  }
};
