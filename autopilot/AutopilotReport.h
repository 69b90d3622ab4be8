#pragma once
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"

/// The autopilot's results as lines for a person: one per level, and a closing summary.
struct AutopilotReport {
  /// "level 7: won in 31.2 s, 0 hits (2 plans, 0.412 s of planning)", or "level 8: never came up
  /// (no level to drive in 60 s)".
  static std::string Line(const AutopilotLevelResult& r);
  /// "autopilot: 19 of 20 levels won (lost: 13); planning 4.1 s in all, 1.2 s at most (level 16)".
  static std::string Summary(const std::vector<AutopilotLevelResult>& results);
};
