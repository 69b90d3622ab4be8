/*
 * Projects box, sphere and capsule colliders onto the ground as rectangles, marks the cells under
 * them and works out how far each cell lies from the nearest mark. FromWorld runs the whole chain:
 * it collects the colliders, turns them into footprints, sizes the grid to fit, then calls
 * MarkRect for each and ComputeDistances once. Marks and distances are separate arrays stored row
 * by row, so a mark shows in Distance only after ComputeDistances has run again.
 */
#include "autopilot/OccupancyGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {
// Exact 1-D squared distance transform (Felzenszwalb and Huttenlocher) of f, in place, in cells².
void DistanceTransform1D(std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& zs) {
  // Each f[p] is a parabola standing at p, and the result is the lowest of them at each cell. v
  // lists the parabolas on that lower edge from left to right; number k is lowest between zs[k]
  // and zs[k + 1], so zs needs n + 1 entries.
  const int n = static_cast<int>(f.size());
  int k = 0;
  v[0] = 0;
  zs[0] = -std::numeric_limits<double>::infinity();
  zs[1] = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s;
    while (true) {
      const int p = v[k];
      // Where the two parabolas cross: with zeros at p = 2 and q = 6, s = (36 - 4) / 8 = 4,
      // halfway.
      s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
      // A crossing at or before the start of the last parabola's stretch means that one is lowest
      // nowhere, so it is dropped. The test on k keeps the first from being dropped.
      if (s > zs[k] || k == 0) break;
      --k;
    }
    ++k;
    v[k] = q;
    zs[k] = s;
    zs[k + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (zs[k + 1] < q) ++k;
    const int p = v[k];
    d[q] = double(q - p) * (q - p) + f[p];
  }
  // f is read until the last cell, so the result grows in d, which must be as long as f, and
  // changes places with it here.
  f.swap(d);
}

// An inactive object ends the walk for its whole subtree, while one on another layer only has its
// own colliders passed over.
void CollectSolids(engine::Transform* t, uint32_t mask, std::vector<engine::Collider*>& out) {
  engine::GameObject* g = t->game_object();
  if (!g->active_self() || g->destroying()) return;
  if (mask & (1u << g->layer()))
    for (engine::Collider* c : g->GetComponents<engine::Collider>())
      if (c->enabled() && !c->is_trigger && !c->attached_rigidbody()) out.push_back(c);
  for (engine::Transform* child : t->children()) CollectSolids(child, mask, out);
}
}  // namespace

// Rounding up covers a part cell at the far edge, and each side has at least one cell. Distances
// start at 0, so there is no clearance anywhere until they are computed.
OccupancyGrid::OccupancyGrid(float min_x, float min_z, float max_x, float max_z)
    : min_x_(min_x), min_z_(min_z),
      columns_(std::max(1, static_cast<int>(std::ceil((max_x - min_x) / kCell)))),
      rows_(std::max(1, static_cast<int>(std::ceil((max_z - min_z) / kCell)))),
      marked_(static_cast<size_t>(columns_) * rows_, 0),
      distance_(static_cast<size_t>(columns_) * rows_, 0.0f) {}

bool OccupancyGrid::Marked(float x, float z) const {
  const int k = Index(x, z);
  return k < 0 || marked_[k];
}

void OccupancyGrid::MarkRect(float x, float z, float yaw, float half_width, float half_length) {
  const float s = std::sin(yaw), c = std::cos(yaw);
  // Half a cell more, so a wall thinner than a cell still marks the cells it crosses.
  const float pad = 0.5f * kCell;
  // A wall 0.02 m thick gets hw = 0.01 + 0.05 = 0.06, a band 0.12 m wide that cannot slip between
  // cell centres 0.1 m apart.
  const float hw = half_width + pad, hl = half_length + pad;
  const float reach_x = std::fabs(c) * hw + std::fabs(s) * hl, reach_z = std::fabs(s) * hw + std::fabs(c) * hl;
  // The cells to test are those of the upright box round the turned rectangle, cut to the grid. A
  // rectangle wholly outside leaves the first index above the last, and nothing is marked.
  const int i0 = std::max(0, static_cast<int>(std::floor((x - reach_x - min_x_) / kCell)));
  const int i1 = std::min(columns_ - 1, static_cast<int>(std::floor((x + reach_x - min_x_) / kCell)));
  const int j0 = std::max(0, static_cast<int>(std::floor((z - reach_z - min_z_) / kCell)));
  const int j1 = std::min(rows_ - 1, static_cast<int>(std::floor((z + reach_z - min_z_) / kCell)));
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const float dx = min_x_ + (i + 0.5f) * kCell - x, dz = min_z_ + (j + 0.5f) * kCell - z;
      // Across is the rectangle's +X (right of its heading), along its +Z.
      const float across = dx * c - dz * s, along = dx * s + dz * c;
      if (std::fabs(across) <= hw && std::fabs(along) <= hl) marked_[static_cast<size_t>(j) * columns_ + i] = 1;
    }
}

// Squared distances along the rows, then the same transform down the columns, add up to
// straight-line ones. A mark 3 columns and 4 rows away gives 9, then 9 + 16 = 25, so 5 cells or
// 0.5 m.
void OccupancyGrid::ComputeDistances() {
  // Far enough for any grid, small enough that a cell's square still counts against it.
  const double far = 1e9;
  const int n = std::max(columns_, rows_);
  std::vector<double> f(n), d(n), zs(n + 1), squared(marked_.size());
  std::vector<int> v(n);
  // The far value is finite because the transform subtracts entries from each other, and infinity
  // less infinity would be NaN.
  for (size_t k = 0; k < marked_.size(); ++k) squared[k] = marked_[k] ? 0.0 : far;
  for (int j = 0; j < rows_; ++j) {
    f.assign(columns_, 0);
    d.assign(columns_, 0);
    for (int i = 0; i < columns_; ++i) f[i] = squared[static_cast<size_t>(j) * columns_ + i];
    DistanceTransform1D(f, d, v, zs);
    for (int i = 0; i < columns_; ++i) squared[static_cast<size_t>(j) * columns_ + i] = f[i];
  }
  // Columns are taken a few at a time, so each row's memory is read and written in one go.
  constexpr int kBlock = 16;
  std::vector<std::vector<double>> block(kBlock, std::vector<double>(rows_));
  for (int i0 = 0; i0 < columns_; i0 += kBlock) {
    const int width = std::min(kBlock, columns_ - i0);
    for (int j = 0; j < rows_; ++j)
      for (int b = 0; b < width; ++b) block[b][j] = squared[static_cast<size_t>(j) * columns_ + i0 + b];
    for (int b = 0; b < width; ++b) {
      // The swap in the transform trades this buffer with the column, so it needs the column's
      // length and not that of the rows before.
      d.assign(rows_, 0);
      DistanceTransform1D(block[b], d, v, zs);
    }
    for (int j = 0; j < rows_; ++j)
      for (int b = 0; b < width; ++b)
        distance_[static_cast<size_t>(j) * columns_ + i0 + b] = static_cast<float>(std::sqrt(block[b][j]) * kCell);
  }
}

OccupancyGrid OccupancyGrid::FromWorld(engine::World& world, uint32_t layer_mask) {
  std::vector<engine::Collider*> solids;
  for (const auto& scene : world.scenes())
    for (engine::GameObject* root : scene->roots()) CollectSolids(root->transform(), layer_mask, solids);

  struct Footprint {
    float x, z, yaw, half_width, half_length;
  };
  // Footprints are kept first because the grid's bounds must be known before anything can be
  // marked.
  std::vector<Footprint> footprints;
  float min_x = 1e9f, min_z = 1e9f, max_x = -1e9f, max_z = -1e9f;
  for (engine::Collider* c : solids) {
    engine::Transform* t = c->transform();
    engine::Vector3 half;
    if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
      half = box->size * 0.5f;
    } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
      half = {sphere->radius, sphere->radius, sphere->radius};
    } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) {
      // The half height replaces the radius along the capsule's own axis: radius 0.5 and height 2
      // along z give (0.5, 0.5, 1).
      half = {capsule->radius, capsule->radius, capsule->radius};
      (capsule->direction == 0 ? half.x : capsule->direction == 1 ? half.y : half.z) = capsule->height * 0.5f;
    } else {
      continue;  // meshes are ground and dressing
    }
    const engine::Vector3 centre = t->TransformPoint(c->center);
    const engine::Vector3 ax = t->TransformVector({half.x, 0, 0}), ay = t->TransformVector({0, half.y, 0}),
                          az = t->TransformVector({0, 0, half.z});
    const float reach_y = std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y);
    // A floor whose top is at 0 is passed over, and so is a beam with its underside at 3.2 m.
    if (centre.y + reach_y < 0.1f || centre.y - reach_y > 3.0f) continue;
    // The footprint is spanned by the two axes that lie flattest; the steepest one stands up.
    engine::Vector3 across = ax, along = az;
    // A box tipped so that its x axis points up lies on the ground by its y and z axes, so y takes
    // the place of x.
    if (std::fabs(ax.y) >= std::fabs(ay.y) && std::fabs(ax.y) >= std::fabs(az.y)) across = ay;
    else if (std::fabs(az.y) >= std::fabs(ay.y) && std::fabs(az.y) > std::fabs(ax.y)) along = ay;
    const float across_len = std::hypot(across.x, across.z), along_len = std::hypot(along.x, along.z);
    const float yaw = along_len > 1e-6f ? std::atan2(along.x, along.z) : 0.0f;
    footprints.push_back({centre.x, centre.z, yaw, across_len, along_len});
    // The sum of the half extents is never less than the half diagonal, so the bounds hold at any
    // yaw: 3 and 4 give 7, against 5.
    const float r = across_len + along_len;
    min_x = std::min(min_x, centre.x - r);
    max_x = std::max(max_x, centre.x + r);
    min_z = std::min(min_z, centre.z - r);
    max_z = std::max(max_z, centre.z + r);
  }
  // With no footprints the bounds are still inside out, so a small unmarked grid about the origin
  // stands in.
  if (footprints.empty()) min_x = min_z = -1, max_x = max_z = 1;
  // Levels close themselves with walls; a grid of 130 m a side is more than any of them spans.
  OccupancyGrid grid(std::max(min_x, -65.0f), std::max(min_z, -65.0f), std::min(max_x, 65.0f), std::min(max_z, 65.0f));
  for (const Footprint& f : footprints) grid.MarkRect(f.x, f.z, f.yaw, f.half_width, f.half_length);
  grid.ComputeDistances();
  return grid;
}
