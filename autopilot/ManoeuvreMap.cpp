#include "autopilot/ManoeuvreMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

#include "autopilot/OccupancyGrid.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kStep = 1.2f;  // metres per arc

// Moves in a straight line along the heading halfway through the arc. With curvature 0.2 and 1.2 m
// the yaw changes by 0.24 and the move points 0.12 off the start. A negative distance undoes the
// same arc, which the backward search relies on.
TruckPose Arc(TruckPose p, float curvature, float distance) {
  const float mid = p.yaw + 0.5f * curvature * distance;
  p.x += std::sin(mid) * distance;
  p.z += std::cos(mid) * distance;
  p.yaw += curvature * distance;
  return p;
}
}  // namespace

ManoeuvreMap::ManoeuvreMap(const OccupancyGrid& grid, const std::vector<Goal>& goals, const Vehicle& v)
    : min_x_(grid.min_x()), min_z_(grid.min_z()),
      columns_(static_cast<int>(std::ceil(grid.columns() * OccupancyGrid::kCell / kCell))),
      rows_(static_cast<int>(std::ceil(grid.rows() * OccupancyGrid::kCell / kCell))),
      cost_(static_cast<size_t>(columns_) * rows_ * kHeadings, kUnreached) {
  // The body's middle line stays clear by its half width (the bay and the lanes are what count).
  auto clear = [&](const TruckPose& p) {
    const float sx = std::sin(p.yaw), sz = std::cos(p.yaw);
    for (float along = -v.back; along <= v.front + 1e-3f; along += 1.0f)
      if (grid.Distance(p.x + sx * along, p.z + sz * along) < v.half_width) return false;
    return true;
  };
  // Each entry carries its pose: a key's cost only falls, so the entry popped at a key's cost is the
  // last one pushed for it, and the map needs no pose a cell beside its costs.
  struct Item {
    float cost;
    int key;
    TruckPose pose;
    bool operator>(const Item& o) const { return cost > o.cost || (cost == o.cost && key > o.key); }
  };
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (const Goal& g : goals) {
    const int k = Key(g.pose.x, g.pose.z, g.pose.yaw);
    if (k < 0 || g.cost >= cost_[k]) continue;
    cost_[k] = g.cost;
    queue.push({g.cost, k, g.pose});
  }
  const float curvatures[] = {-1.0f / v.turn_radius, -0.5f / v.turn_radius, 0.0f, 0.5f / v.turn_radius, 1.0f / v.turn_radius};
  while (!queue.empty()) {
    const auto [c, k, at] = queue.top();
    queue.pop();
    if (c > cost_[k]) continue;
    // Backwards: the poses from which one arc in either gear arrives here.
    for (int direction : {1, -1})
      for (float curvature : curvatures) {
        const TruckPose before = Arc(at, curvature, -direction * kStep);
        const int n = Key(before.x, before.z, before.yaw);
        if (n < 0) continue;
        const float nc = c + kStep * (direction > 0 ? 1.0f : v.reverse_cost) + (curvature != 0 ? 0.1f : 0.0f);
        if (nc >= cost_[n] || !clear(before)) continue;
        cost_[n] = nc;
        queue.push({nc, n, before});
      }
  }
  // Arcs from one pose fan out and leave gaps beside each other: a cell takes its neighbours' cost
  // plus the step across, over a cell or two, so a pose a little off a line still finds it.
  // A cell's headings lie side by side: each neighbour's are taken in one run (a cost not reached
  // stays above any cell's, so it needs no test).
  const float diagonal = kCell * 1.41421356f;
  std::vector<float> before;
  for (int pass = 0; pass < 2; ++pass) {
    before = cost_;
    for (int j = 0; j < rows_; ++j)
      for (int i = 0; i < columns_; ++i) {
        float* c = &cost_[(static_cast<size_t>(j) * columns_ + i) * kHeadings];
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) {
            const int ni = i + di, nj = j + dj;
            if ((!di && !dj) || ni < 0 || nj < 0 || ni >= columns_ || nj >= rows_) continue;
            const float* n = &before[(static_cast<size_t>(nj) * columns_ + ni) * kHeadings];
            const float step = di && dj ? diagonal : kCell;
            for (int h = 0; h < kHeadings; ++h) c[h] = std::min(c[h], n[h] + step);
          }
      }
  }
}

int ManoeuvreMap::Key(float x, float z, float yaw) const {
  const int i = static_cast<int>(std::floor((x - min_x_) / kCell)), j = static_cast<int>(std::floor((z - min_z_) / kCell));
  if (i < 0 || j < 0 || i >= columns_ || j >= rows_) return -1;
  float turn = std::fmod(yaw, 2 * kPi);
  if (turn < 0) turn += 2 * kPi;
  // Rounds to the nearest of the 15 degree steps, and the remainder wraps the top one: 355 degrees
  // gives 23.67, rounds to 24 and becomes heading 0.
  const int h = static_cast<int>(std::floor(turn / (2 * kPi) * kHeadings + 0.5f)) % kHeadings;
  return (j * columns_ + i) * kHeadings + h;
}

float ManoeuvreMap::At(const TruckPose& p) const {
  const int k = Key(p.x, p.z, p.yaw);
  return k < 0 ? kUnreached : cost_[k];
}
