#pragma once
#include <cstdint>
#include <vector>

#include "autopilot/TruckModel.h"

namespace engine {
class World;
}

/// Where the truck must stand: the finish area's rectangles on the ground and the share of the
/// truck's sample points that must lie over them.
class ParkingGoal {
 public:
  ParkingGoal(std::vector<GroundRect> areas, float required_share);
  /// The finish-area colliders (triggers of active objects on the layers of layer_mask).
  static ParkingGoal FromWorld(engine::World& world, uint32_t layer_mask, float required_share);

  /// The share (0..1) of the footprints' sample points (a plain 10 × 20 grid per part, as the finish
  /// test lays it without its jitter) over the finish area.
  float Share(const std::vector<GroundRect>& footprints) const;
  /// Share(footprints) >= share, told as soon as the count decides it.
  bool Covers(const std::vector<GroundRect>& footprints, float share) const;
  float required_share() const { return required_share_; }
  const std::vector<GroundRect>& areas() const { return areas_; }
  bool empty() const { return areas_.empty(); }

 private:
  bool Inside(float x, float z) const;
  /// The sample points over the finish area, counted until the count is known to reach need or to
  /// fall short of it (need < 0: all of them).
  int Count(const std::vector<GroundRect>& footprints, int need) const;
  std::vector<GroundRect> areas_;
  // Each area's heading's sine and cosine: Share tests hundreds of points a call.
  std::vector<float> sin_yaw_, cos_yaw_;
  float required_share_;
};
