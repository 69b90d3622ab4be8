#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
class World;
}

/// The level's solid ground plan for the autopilot: a grid over the ground (x, z metres) of the cells
/// that solid colliders stand on, and each cell's distance to the nearest of them. Outside the grid
/// counts as solid.
class OccupancyGrid {
 public:
  /// Cell edge, metres.
  static constexpr float kCell = 0.1f;

  /// An empty grid over [min_x, max_x] × [min_z, max_z], metres.
  OccupancyGrid(float min_x, float min_z, float max_x, float max_z);

  /// Marks the enabled, solid (non-trigger) colliders of active objects on the layers in layer_mask
  /// that reach between 0.1 m and 3 m above the ground, over the area they span (plus a margin), then
  /// computes the distances. Bodies' colliders (the truck, anything that moves) are left out.
  static OccupancyGrid FromWorld(engine::World& world, uint32_t layer_mask);

  /// Marks the cells whose centres lie within the rectangle (centre, heading as atan2(x, z), half
  /// extents across and along), metres.
  void MarkRect(float x, float z, float yaw, float half_width, float half_length);
  /// Recomputes every cell's distance to the nearest marked cell; call after marking.
  void ComputeDistances();

  /// Metres from the point to the nearest marked cell's centre; 0 outside the grid. Inline: the
  /// planner asks it tens of millions of times a plan.
  float Distance(float x, float z) const {
    const int k = Index(x, z);
    return k < 0 ? 0.0f : distance_[k];
  }
  bool Marked(float x, float z) const;

  float min_x() const { return min_x_; }
  float min_z() const { return min_z_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  int Index(float x, float z) const {  // -1 outside
    const int i = static_cast<int>(std::floor((x - min_x_) / kCell));
    const int j = static_cast<int>(std::floor((z - min_z_) / kCell));
    if (i < 0 || j < 0 || i >= columns_ || j >= rows_) return -1;
    return j * columns_ + i;
  }
  float min_x_, min_z_;
  int columns_, rows_;
  std::vector<uint8_t> marked_;
  std::vector<float> distance_;
};
