#pragma once
#include <string>
#include <vector>

#include "workshop/LevelDocument.h"
#include "workshop/PartShapes.h"

/// A stage keeps its dressing outside this square: every level lies within ±37 m of its origin.
inline constexpr double kStageHalfSize = 37;

/// The ground a level is played on: inside its air walls (or the stage's square when it has none).
struct PlayArea {
  double min_x = -kStageHalfSize, max_x = kStageHalfSize, min_z = -kStageHalfSize, max_z = kStageHalfSize;
  bool Contains(const GroundRect& r) const;
};
PlayArea PlayAreaOf(const LevelDocument& level, PartShapes& shapes);

/// Why the level could not be played as it stands, one message each naming what is wrong and where
/// (metres); empty when nothing is. Checks the record's numbers, type and truck, that the start, the
/// bay and every part lie within the level's bounds and the stage's, that the truck starts clear of
/// every solid part, and that the bay is free and large enough for the level's truck.
std::vector<std::string> LevelProblems(const LevelDocument& level, PartShapes& shapes);

/// How messages name a part: its template's file stem and where it stands ("'cone' at (3.5, -2)").
std::string PartPlace(const PlacedPart& part);
