#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

/// One level's description; every field is text, as the level configuration files hold it.
struct LevelConfig {
  /// "level_" and the level number with at least two digits.
  std::string level_name;
  /// Catalogue name (type "Stage") of the environment.
  std::string stage_name;
  /// Catalogue name (type "Truck") of the truck.
  std::string truck_name;
  /// The skin the vehicle shop ties to this level.
  std::string skin_name;
  /// Catalogue name (type "Prefab") of the level's obstacles, cars, finish area and named points.
  std::string elements_prefabs;
  /// Durability at the start and after a revive, a whole number.
  std::string player_health;
  /// "normal", "reward", "teach_01", "teach_02" or "teach_03".
  std::string level_type;
  /// Seconds, a whole number; "-1" for no limit.
  std::string level_time;
  /// Name of the cue receiver that plays the level's opening and ending.
  std::string timeline_name;
  /// Whole degrees: yaw of the truck's "root_truck" point.
  std::string truck_rotate_y;
  /// Degrees: local yaw of the truck's "follow_to" point.
  std::string follow_rotate_y;
  /// The configuration file the record was read from, for messages; not a field of the file.
  std::string file;

  void Reflect(engine::FieldVisitor& v);
  /// How messages name the record: "<file>: level '<level_name>'" (without the file when it has none).
  std::string Place() const;
};

/// One level configuration file: {"levels": [...]}.
struct LevelConfigList {
  std::vector<LevelConfig> levels;
  void Reflect(engine::FieldVisitor& v);
};

/// A level description's numbers, read culture-independently; a value that is not a number of its
/// kind raises std::runtime_error naming the file, the level, the field and the value.
struct LevelNumbers {
  int32_t player_health = 0;
  int32_t level_time = 0;
  int32_t truck_rotate_y = 0;
  float follow_rotate_y = 0;
  static LevelNumbers Of(const LevelConfig& config);
};
