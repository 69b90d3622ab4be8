#include "autopilot/PathPlanner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

#include "autopilot/GoalDistanceMap.h"
#include "autopilot/OccupancyGrid.h"
#include "autopilot/ParkingGoal.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kStepLength = 0.9f;      // metres per arc
constexpr float kCheckEvery = 0.3f;      // metres between collision checks along an arc
constexpr float kPositionBin = 0.3f;     // metres
constexpr int kHeadingBins = 72;         // 5 degrees
constexpr float kHitchBin = 6 * kPi / 180;
constexpr int kSteerLevels = 3;          // each side of straight
constexpr float kSteerUse = 0.9f;        // share of the lock the plan uses, the rest is for feedback

struct Node {
  TruckPose pose;
  float g = 0;
  int parent = -1;
  int direction = 1;
  float steer = 0;
};

int64_t KeyOf(const TruckPose& p, bool trailer) {
  const int64_t ix = static_cast<int64_t>(std::floor(p.x / kPositionBin)) + 4096;
  const int64_t iz = static_cast<int64_t>(std::floor(p.z / kPositionBin)) + 4096;
  float yaw = std::fmod(p.yaw, 2 * kPi);
  if (yaw < 0) yaw += 2 * kPi;
  const int64_t ih = static_cast<int64_t>(yaw / (2 * kPi) * kHeadingBins) % kHeadingBins;
  int64_t ik = 0;
  if (trailer) ik = static_cast<int64_t>(std::floor(TruckModel::AngleDiff(p.yaw, p.trailer_yaw) / kHitchBin)) + 64;
  return (((ix * 8192 + iz) * kHeadingBins + ih) << 8) | ik;
}
}  // namespace

PathPlanner::PathPlanner(const TruckModel& model, const OccupancyGrid& grid, const ParkingGoal& goal)
    : model_(model), grid_(grid), goal_(goal) {}

float PathPlanner::Clearance(const TruckPose& pose) const {
  float worst = 1e9f;
  for (const GroundRect& r : model_.Footprints(pose)) {
    // Discs along the part's axis cover it exactly: each covers its slice of the length and the width.
    const int discs = std::max(1, static_cast<int>(std::ceil(2 * r.half_length / 0.5f)));
    const float slice = 2 * r.half_length / discs;
    const float radius = std::hypot(r.half_width, 0.5f * slice);
    const float sx = std::sin(r.yaw), sz = std::cos(r.yaw);
    for (int k = 0; k < discs; ++k) {
      const float along = -r.half_length + slice * (k + 0.5f);
      // The distance is to a cell's centre: half a cell of it may lie beyond the solid's edge.
      const float d = grid_.Distance(r.x + sx * along, r.z + sz * along) - 0.5f * OccupancyGrid::kCell;
      worst = std::min(worst, d - radius);
    }
  }
  return worst;
}

PlannedPath PathPlanner::Plan(const TruckPose& start, int start_direction) const {
  Options options;
  PlannedPath path = Plan(start, start_direction, options);
  for (float clearance : {0.08f, 0.03f}) {
    if (path.found) break;
    options.clearance = clearance;
    options.share_margin = 0.04f;
    const double spent = path.seconds;
    path = Plan(start, start_direction, options);
    path.seconds += spent;
  }
  return path;
}

PlannedPath PathPlanner::Plan(const TruckPose& start, int start_direction, const Options& o) const {
  const auto began = std::chrono::steady_clock::now();
  PlannedPath result;
  const TruckShape& shape = model_.shape();
  const bool trailer = shape.has_trailer;
  if (goal_.empty()) return result;

  // Where the tractor's rear axle stands with the whole truck parked straight in the bay, facing
  // either way along it.
  const GroundRect& bay = goal_.areas().front();
  const float truck_back = trailer ? shape.hitch - shape.king_pin + shape.trailer.back : shape.tractor.back;
  const float middle = 0.5f * (shape.tractor.front + truck_back);
  std::vector<std::pair<float, float>> ends;
  for (float way : {1.0f, -1.0f}) {
    const float ux = std::sin(bay.yaw) * way, uz = std::cos(bay.yaw) * way;
    ends.push_back({bay.x + ux * (shape.rear_axle - middle), bay.z + uz * (shape.rear_axle - middle)});
  }
  const float half_width = std::max(shape.tractor.half_width, trailer ? shape.trailer.half_width : 0.0f);
  const GoalDistanceMap to_go(grid_, ends, half_width - 0.1f);
  const float wanted_share = std::min(1.0f, goal_.required_share() + o.share_margin);

  // Near the start the truck may stand closer to a solid than the margin: it may leave that place.
  const float start_clearance = Clearance(start);
  const float reverse_cost = trailer ? 2.0f : 1.4f;
  const float gear_cost = trailer ? 8.0f : 4.0f;
  const float max_hitch_drive = 60 * kPi / 180, max_hitch_reverse = 35 * kPi / 180;

  std::vector<Node> nodes;
  nodes.reserve(1 << 16);
  std::unordered_map<int64_t, float> best;
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  nodes.push_back({start, 0, -1, start_direction, 0});
  open.push({to_go.At(start.x, start.z), 0});
  const float heuristic_weight = 1.6f;
  std::vector<float> steers;
  for (int k = -kSteerLevels; k <= kSteerLevels; ++k) steers.push_back(static_cast<float>(k) / kSteerLevels);

  int goal_node = -1;
  while (!open.empty() && result.expanded < o.max_expanded) {
    const auto [f, index] = open.top();
    open.pop();
    const Node node = nodes[index];
    const int64_t key = KeyOf(node.pose, trailer);
    if (auto it = best.find(key); it != best.end() && it->second < node.g - 1e-4f) continue;
    ++result.expanded;
    if (to_go.At(node.pose.x, node.pose.z) < 4.0f && goal_.Share(model_.Footprints(node.pose)) >= wanted_share) {
      goal_node = index;
      break;
    }
    const float travelled_near_start = node.g;
    for (int direction : {1, -1}) {
      const float lock = (direction > 0 ? shape.max_steer_drive : shape.max_steer_reverse) * kSteerUse * kPi / 180;
      for (float s : steers) {
        const float steer = s * lock;
        TruckPose p = node.pose;
        bool ok = true;
        const int checks = static_cast<int>(std::round(kStepLength / kCheckEvery));
        const float margin = travelled_near_start < 3.0f ? std::min(o.clearance, start_clearance - 0.01f) : o.clearance;
        for (int c = 0; c < checks && ok; ++c) {
          p = model_.Move(p, steer, direction * kCheckEvery);
          if (Clearance(p) < margin) ok = false;
          const float hitch = std::fabs(model_.HitchAngle(p));
          if (hitch > (direction > 0 ? max_hitch_drive : max_hitch_reverse)) ok = false;
        }
        if (!ok) continue;
        float g = node.g + kStepLength * (direction > 0 ? 1.0f : reverse_cost);
        g += 0.3f * std::fabs(s) * kStepLength + 0.6f * std::fabs(steer - node.steer) / std::max(lock, 1e-3f);
        if (direction != node.direction) g += gear_cost;
        const int64_t k = KeyOf(p, trailer);
        auto it = best.find(k);
        if (it != best.end() && it->second <= g) continue;
        best[k] = g;
        const float h = to_go.At(p.x, p.z);
        if (h >= 1e5f) continue;
        nodes.push_back({p, g, index, direction, steer});
        open.push({g + heuristic_weight * h, static_cast<int>(nodes.size() - 1)});
      }
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (goal_node < 0) return result;

  std::vector<int> chain;
  for (int i = goal_node; i >= 0; i = nodes[i].parent) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());
  result.points.push_back({start, nodes[chain.size() > 1 ? chain[1] : 0].direction, 0});
  for (size_t c = 1; c < chain.size(); ++c) {
    const Node& n = nodes[chain[c]];
    TruckPose p = nodes[n.parent].pose;
    result.points.back().direction = n.direction;
    result.points.back().steer = n.steer;
    const int steps = static_cast<int>(std::round(kStepLength / 0.1f));
    for (int k = 0; k < steps; ++k) {
      p = model_.Move(p, n.steer, n.direction * 0.1f);
      result.points.push_back({p, n.direction, n.steer});
    }
  }
  result.found = true;
  return result;
}
