/*
 * Runs Dijkstra's search once, in the constructor, outward from all goals together, and stores for
 * each coarse cell the length of the shortest eight-way path to its nearest goal. At is then a
 * plain lookup, and the occupancy grid is no longer needed. That grid must have its distances
 * computed before it is passed in.
 */
#include "autopilot/GoalDistanceMap.h"

#include <cmath>
#include <functional>
#include <queue>

#include "autopilot/OccupancyGrid.h"

namespace {
constexpr float kUnreached = 1e6f;
}

GoalDistanceMap::GoalDistanceMap(const OccupancyGrid& grid, const std::vector<std::pair<float, float>>& goals,
                                 float half_width)
    : min_x_(grid.min_x()), min_z_(grid.min_z()),
      columns_(static_cast<int>(std::ceil(grid.columns() * OccupancyGrid::kCell / kCell))),
      rows_(static_cast<int>(std::ceil(grid.rows() * OccupancyGrid::kCell / kCell))),
      distance_(static_cast<size_t>(columns_) * rows_, kUnreached) {
  std::vector<uint8_t> open(distance_.size());
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < columns_; ++i)
      open[static_cast<size_t>(j) * columns_ + i] =
          grid.Distance(min_x_ + (i + 0.5f) * kCell, min_z_ + (j + 0.5f) * kCell) >= half_width;
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (const auto& [x, z] : goals) {
    const int i = static_cast<int>(std::floor((x - min_x_) / kCell)), j = static_cast<int>(std::floor((z - min_z_) / kCell));
    // Goals off the grid are dropped; with none left, the whole map stays unreached.
    if (i < 0 || j < 0 || i >= columns_ || j >= rows_) continue;
    const int k = j * columns_ + i;
    // A goal stands where the truck will stand, open or not on this coarse grid.
    distance_[k] = 0;
    open[k] = 1;
    queue.push({0.0f, k});
  }
  const float diagonal = kCell * 1.41421356f;
  while (!queue.empty()) {
    const auto [d, k] = queue.top();
    queue.pop();
    // A cell is queued again each time its distance drops, so older, longer entries are skipped
    // here.
    if (d > distance_[k]) continue;
    const int i = k % columns_, j = k / columns_;
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di) {
        if (!di && !dj) continue;
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= columns_ || nj >= rows_) continue;
        const int n = nj * columns_ + ni;
        if (!open[n]) continue;
        // A cell two columns and one row from a goal, with open cells between, costs 0.4 + 0.566 =
        // 0.966 m.
        const float nd = d + (di && dj ? diagonal : kCell);
        if (nd < distance_[n]) {
          distance_[n] = nd;
          queue.push({nd, n});
        }
      }
  }
}

float GoalDistanceMap::At(float x, float z) const {
  // A plain cast would round -0.5 to 0 and let a point outside into the first column; floor gives
  // -1.
  const int i = static_cast<int>(std::floor((x - min_x_) / kCell)), j = static_cast<int>(std::floor((z - min_z_) / kCell));
  if (i < 0 || j < 0 || i >= columns_ || j >= rows_) return kUnreached;
  return distance_[static_cast<size_t>(j) * columns_ + i];
}
