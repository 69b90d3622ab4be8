#pragma once
#include <vector>

#include "engine/core/Reflect.h"

/// One level's required share of the truck over the finish area.
struct Progress {
  int32_t level = 1;       // 1-based level number
  float progress = 0.9f;   // 0..1
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, level);
    DOCKRUN_FIELD(v, progress);
  }
};

/// The required shares per level, as a data file.
struct EndPointProgressSO {
  float defaultProgress = 0.9f;
  std::vector<Progress> progressList;
  int32_t preProgressListCount = 0;  // authoring aid: list length at the last edit
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, defaultProgress);
    DOCKRUN_FIELD(v, progressList);
    DOCKRUN_FIELD(v, preProgressListCount);
  }
};
