#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"

/// One row of the vehicle unlock table.
struct VehicleConfig {
  /// The level number (1-based) this row belongs to.
  int32_t level = 0;
  /// The skin suffix offered when this row's progress completes.
  std::string unlock_skin;
  /// Unlock progress after winning this level, 0..1; 0.999 or more offers the skin.
  float progress = 0;
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, level);
    DOCKRUN_FIELD(v, unlock_skin);
    DOCKRUN_FIELD(v, progress);
  }
};
