#pragma once
#include <vector>

#include "autopilot/TruckModel.h"

class OccupancyGrid;

/// The way still to go, in metres, from any place and heading on the ground to the nearest of a few
/// goal poses, for a vehicle that turns no tighter than a given radius, drives both ways (reversing
/// costs more) and keeps its middle clear of the solids: a coarse search over place and heading,
/// run once backwards from the goals. It guides the planner around the level and into the right
/// heading, where a distance alone would lead it to a bay from its closed side.
class ManoeuvreMap {
 public:
  /// Cell edge in metres and heading steps a turn.
  static constexpr float kCell = 0.6f;
  static constexpr int kHeadings = 24;

  struct Goal {
    /// The pose (rear axle middle and heading), the gear it is reached in and the cost still to pay
    /// from there, metres.
    TruckPose pose;
    int direction = 1;
    float cost = 0;
  };
  struct Vehicle {
    /// Tightest turn, metres; the body's reach ahead of and behind the pose, metres; its half width.
    float turn_radius = 5, front = 3, back = 1, half_width = 1;
    /// Cost of a metre in reverse, against 1 in drive.
    float reverse_cost = 1.5f;
  };

  ManoeuvreMap(const OccupancyGrid& grid, const std::vector<Goal>& goals, const Vehicle& vehicle);

  /// Metres to go from the pose; a large number where no way leads.
  float At(const TruckPose& pose) const;

  static constexpr float kUnreached = 1e6f;

 private:
  int Key(float x, float z, float yaw) const;  // -1 outside
  float min_x_, min_z_;
  int columns_, rows_;
  std::vector<float> cost_;
};
