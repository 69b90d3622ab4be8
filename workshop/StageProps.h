#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

/// One entry of the workshop's palette: a level part the stage's levels may place.
struct PaletteEntry {
  /// The kind it is shown under ("containers", "cones", "barriers", "walls", "parked cars", "decals",
  /// "stacks", "coins", "signal lights").
  std::string kind;
  /// The template's key and the words on its button ("parked car blue").
  std::string template_key, label;
  /// The scale a new one is placed at (walls and decals are unit shapes made to size); none for 1.
  std::optional<std::array<double, 3>> scale;
};

/// The palette of a stage: every level part its levels use, with the parts every stage has (cones,
/// barriers, lane lines, coins), in kind order, and the signal-light crossing (kCrossingKey) last. A
/// part of no known kind is listed under its own name. Reads the level table and elements of data_dir; throws naming a file that cannot be read.
std::vector<PaletteEntry> StagePalette(const std::string& data_dir, const std::string& stage_name);

/// How a part made to size may be resized: walls across and along, decals along only (their width is
/// the line's), each side no smaller than its minimum, metres.
struct SizeRule {
  bool across = true;
  double min_width = 0, min_length = 0;
};
/// The rule of a template made to size (walls, lane lines); none for a part of a fixed size.
std::optional<SizeRule> SizeRuleOf(const std::string& template_key);
