#pragma once
#include <cstdint>

/// The level numbers the game plays: kFirst to kLast. The level list holds every level up to the
/// player's and five beyond, about half a kilobyte each, so the last level keeps it near 10 MB;
/// reaching it takes some two hundred hours of nothing but wins (docs/levels-system.md). A saved
/// level outside the range is brought into it when the record is read; `--level` and a replay's
/// level line refuse a number outside it.
struct LevelRange {
  static constexpr int32_t kFirst = 1;
  static constexpr int32_t kLast = 20000;
};
