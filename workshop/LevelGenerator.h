#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workshop/LevelDocument.h"
#include "workshop/PartShapes.h"
#include "workshop/StageProps.h"

/// What a stage gives the generator: a level of it to take the fixed parts from, its palette and
/// trucks, and its place in the list.
struct StageDraw {
  /// One of the stage's levels without a crossing: its components, stage and timeline are kept.
  LevelDocument base;
  std::vector<PaletteEntry> palette;
  /// The trucks the stage's levels drive ("truck_van", ...), in the table's order of first use.
  std::vector<std::string> trucks;
  /// The stage's place in the order the level list brings the stages in (0 for the first): the later,
  /// the tighter its layouts.
  int tier = 0;
};

/// A layout the generator drew: the level and the line it was laid round.
struct GeneratedLayout {
  LevelDocument level;
  /// The driving line for the tractor's middle after the start, metres (x, z), forward all the way,
  /// ending in line with the bay short of its mouth.
  std::vector<std::array<double, 2>> line;
  /// The course it was laid round ("a U-turn to the left"): a run keeps one level of each.
  std::string course;
  /// What it asks, in the level list's words ("a right turn round a brick block into a bay between
  /// crate stacks (4.4 x 15.5)").
  std::string description;
};

/// The stage's draw read from the data folder; throws naming the stage when the table has no level
/// of it to build on.
StageDraw ReadStageDraw(const std::string& data_dir, const std::string& stage_name, PartShapes& shapes);

/// Lays out level `number` of the stage for the truck (one of the stage's) from seed: a course (a turn, an S, a U-turn or two turns)
/// drawn first, the stage's props laid along it clear of the truck's swept way by a margin that
/// shrinks with the stage's tier, a bay lined by the props that suit its truck. None, with why, when
/// the draw does not fit the stage or the workshop's checks find a fault. The same seed gives the same
/// layout.
std::optional<GeneratedLayout> GenerateLayout(const StageDraw& stage, PartShapes& shapes, const std::string& truck, int number, uint64_t seed,
                                              std::string& why);
