#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

/// One sampled truck part: the transforms of its footprint's four corners.
struct TruckPoints {
  engine::Handle<engine::Transform> front_l;
  engine::Handle<engine::Transform> front_r;
  engine::Handle<engine::Transform> back_l;
  engine::Handle<engine::Transform> back_r;
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, front_l);
    DOCKRUN_FIELD(v, front_r);
    DOCKRUN_FIELD(v, back_l);
    DOCKRUN_FIELD(v, back_r);
  }
};
