#pragma once
#include <utility>
#include <vector>

class OccupancyGrid;

/// Driving distance without turning limits from any ground point to the nearest of a few goal points,
/// around the level's solids (a cell is open when the truck's half width fits there): the planner's
/// estimate of the way still to go. Metres.
class GoalDistanceMap {
 public:
  /// Cell edge, metres.
  static constexpr float kCell = 0.4f;

  /// Distances over the grid's area from the goals (x, z metres), through cells whose clearance is at
  /// least half_width metres.
  GoalDistanceMap(const OccupancyGrid& grid, const std::vector<std::pair<float, float>>& goals, float half_width);

  /// Metres to the nearest goal; a large number where no open way leads.
  float At(float x, float z) const;

 private:
  float min_x_, min_z_;
  int columns_, rows_;
  std::vector<float> distance_;
};
