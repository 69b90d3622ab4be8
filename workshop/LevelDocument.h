#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "modules/level_system/LevelConfig.h"

/// A place on the stage's ground and a heading: metres along the world's x and z, yaw in degrees
/// about +Y (0 faces +Z, 90 faces +X).
struct GroundPose {
  double x = 0, z = 0, yaw = 0;
  bool operator==(const GroundPose&) const = default;
};

/// Where a placed part sits in the elements file: the solid and decorative props, or the coins.
enum class PartGroup { obstacles, coins };

/// One template placed among a level's elements (a prop, a coin or an air wall), as its file holds it.
struct PlacedPart {
  /// The template's key under the data folder ("templates/level_parts/cone.json").
  std::string template_key;
  /// The object's name; empty when the file gives none.
  std::string name;
  PartGroup group = PartGroup::obstacles;
  /// Metres; y is the height of its origin (0: on the ground).
  double x = 0, y = 0, z = 0;
  /// Degrees about +Y; written as a rotation only when not 0.
  double yaw = 0;
  /// The file's scale, when it gives one (walls and air walls are unit boxes scaled in place).
  std::optional<std::array<double, 3>> scale;
  bool operator==(const PlacedPart&) const = default;
};

/// The level's bay: its centre and heading (a truck parked straight in it faces +Z of the pose) and
/// its size in metres across (width) and along (length).
struct FinishBay {
  GroundPose pose;
  double width = 0, length = 0;
  bool operator==(const FinishBay&) const = default;
};

/// The level's signal-light crossing (the elements' "crossing" object), moved and turned as one: its
/// road, signal heads, lamps and car all stand in its own space under its pose.
struct CrossingPart {
  GroundPose pose;
  /// The object's other members (its light and its children) as a JSON object's text, written back
  /// as they came.
  std::string body;
  bool operator==(const CrossingPart&) const = default;
};

/// Everything that makes one level: its row of the level table, its required finish share and its
/// elements (start, bay, the air walls that close it, the placed props and coins).
struct LevelDocument {
  /// The level's number, from 1.
  int number = 0;
  /// The level table's row, every field text as the table holds it.
  LevelConfig record;
  /// The share of the truck's footprint that must stand over the bay to win, 0 to 1.
  double required_share = 0.9;
  /// The elements object's name ("level_01_elements").
  std::string elements_name;
  GroundPose start;
  FinishBay finish;
  /// The air walls, as loaded (west, east, south, north).
  std::vector<PlacedPart> bounds;
  /// Props and coins, in the file's order (each group's parts stay together when written).
  std::vector<PlacedPart> parts;
  /// The signal-light crossing, if the level has one.
  std::optional<CrossingPart> crossing;
  /// What the workshop does not edit, kept as compact JSON and written back as it came: the
  /// elements' components (their named points) and top-level children other than the five above.
  std::vector<std::string> kept_components, kept_children;
  bool operator==(const LevelDocument& o) const;
};

/// The level types the stage controller knows.
inline constexpr std::array<const char*, 5> kLevelTypes = {"normal", "reward", "teach_01", "teach_02", "teach_03"};

/// An angle in degrees brought into (-180, 180].
double NormalizedYaw(double degrees);
/// A length in metres put on the workshop's 0.5 m grid.
double Snapped(double metres);
