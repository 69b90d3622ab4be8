#include "autopilot/PathPlanner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <queue>

#include "autopilot/ManoeuvreMap.h"
#include "autopilot/OccupancyGrid.h"
#include "autopilot/ParkingGoal.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kStepLength = 0.9f;      // metres per arc
constexpr float kCheckEvery = 0.3f;      // metres between collision checks along an arc
constexpr int kChecksPerArc = 3;         // kStepLength / kCheckEvery
constexpr float kPositionBin = 0.3f;     // metres
constexpr int kHeadingBins = 72;         // 5 degrees
constexpr float kHitchBin = 15 * kPi / 180;
constexpr int kSteerLevels = 3;          // each side of straight
constexpr float kSteerUse = 0.9f;        // share of the lock the plan uses, the rest is for feedback
constexpr float kBayClearance = 0.05f;   // metres kept on the line into the bay, which is tight by design
// The swing tables' angles: wide enough for every start the series reaches, fine enough that the
// table's straight line between entries strays from the swing by under 1e-6 rad (the swing's
// curvature over a start angle is below 0.1 here; the key's edges are 5e-4 rad).
constexpr double kSwingRange = 1.25, kSwingStep = 1.0 / 512;
// A table entry is kept where the hitch stays this far inside the series' reach: between entries
// the hitch moves by less than an entry's step.
constexpr double kSwingFoldLimit = 1.09;

struct Node {
  TruckPose pose;
  float g = 0;
  float travelled = 0;
  int parent = -1;
  int direction = 1;
  float steer = 0;
  int gear_changes = 0;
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


// The search's best cost a key: open addressing, as the search asks it some twenty times a node.
class CostTable {
 public:
  CostTable() : keys_(size_t{1} << 16, kEmpty), costs_(keys_.size()) {}
  /// The cost kept for the key, +inf when none is.
  float Get(int64_t key) const {
    for (size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return costs_[i];
      if (keys_[i] == kEmpty) return std::numeric_limits<float>::infinity();
    }
  }
  /// The key's cost, made +inf when it has none.
  float& At(int64_t key) {
    if (2 * (used_ + 1) > keys_.size()) Grow();
    size_t i = Home(key);
    for (; keys_[i] != key; i = (i + 1) & (keys_.size() - 1))
      if (keys_[i] == kEmpty) {
        keys_[i] = key;
        costs_[i] = std::numeric_limits<float>::infinity();
        ++used_;
        break;
      }
    return costs_[i];
  }

 private:
  static constexpr int64_t kEmpty = std::numeric_limits<int64_t>::min();
  size_t Home(int64_t key) const {
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & (keys_.size() - 1);
  }
  void Grow() {
    std::vector<int64_t> keys(keys_.size() * 2, kEmpty);
    std::vector<float> costs(keys.size());
    keys.swap(keys_);
    costs.swap(costs_);
    used_ = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) At(keys[i]) = costs[i];
  }
  std::vector<int64_t> keys_;
  std::vector<float> costs_;
  size_t used_ = 0;
};
}  // namespace

PathPlanner::PathPlanner(const TruckModel& model, const OccupancyGrid& grid, const ParkingGoal& goal)
    : model_(model), grid_(grid), goal_(goal) {
  const FootprintSet set = model_.FootprintsOf(TruckPose{});
  for (int n = 0; n < set.count; ++n) {
    const GroundRect& r = set.parts[n].rect;
    PartDiscs& d = discs_[n];
    d.whole = std::hypot(r.half_width, r.half_length);
    d.discs = std::max(1, static_cast<int>(std::ceil(2 * r.half_length / 0.5f)));
    d.slice = 2 * r.half_length / d.discs;
    d.radius = std::hypot(r.half_width, 0.5f * d.slice);
  }
  const TruckShape& shape = model_.shape();
  for (int gear = 0; gear < 2; ++gear) {
    const int direction = gear == 0 ? 1 : -1;
    const float lock = (direction > 0 ? shape.max_steer_drive : shape.max_steer_reverse) * kSteerUse * kPi / 180;
    for (int k = -kSteerLevels; k <= kSteerLevels; ++k) {
      ArcShape& a = arcs_[gear][k + kSteerLevels];
      const float steer = static_cast<float>(k) / kSteerLevels * lock;
      // As Move takes a check's length: its steps of at most 0.25 m.
      const float distance = direction * kCheckEvery;
      const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(distance) / 0.25f)));
      a.step = distance / static_cast<float>(steps);
      a.curvature = std::tan(steer) / shape.wheelbase();
      a.steps = kChecksPerArc * steps;
      double turn = 0;
      for (int i = 0; i < a.steps; ++i) {
        const double mid = turn + 0.5 * a.curvature * a.step;
        a.ahead += std::cos(mid) * a.step;
        a.right += std::sin(mid) * a.step;
        turn += double(a.curvature) * a.step;
      }
      if (!shape.has_trailer) continue;
      const int entries = static_cast<int>(std::lround(2 * kSwingRange / kSwingStep)) + 1;
      a.hitch_end.resize(static_cast<size_t>(entries));
      for (int e = 0; e < entries; ++e)
        a.hitch_end[static_cast<size_t>(e)] = static_cast<float>(SwingEnd(a, -kSwingRange + e * kSwingStep, kSwingFoldLimit));
    }
  }
}

namespace {
// sin and cos to about 1e-5 within 1.1 rad of 0, by their series (multiplications only); an
// error there moves a trailer by a hundredth of that over an arc.
inline void NearSinCos(double x, double& s, double& c) {
  const double x2 = x * x;
  s = x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
  c = 1 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320))));
}

// sin and cos of any angle, to about 1e-6: the near series about the nearest quarter turn.
inline void SinCos(double x, double& s, double& c) {
  const double quarter = std::floor(x * (2 / 3.14159265358979323846) + 0.5);
  double sr, cr;
  NearSinCos(x - quarter * (3.14159265358979323846 / 2), sr, cr);
  switch (static_cast<int64_t>(quarter) & 3) {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
  }
}

// The bin of value (in bins) when it lies further than edge from both of its bin's edges.
bool ClearBin(double value, double edge, int64_t& bin) {
  const double low = std::floor(value);
  if (value - low < edge || low + 1 - value < edge) return false;
  bin = static_cast<int64_t>(low);
  return true;
}
}  // namespace


double PathPlanner::SwingEnd(const ArcShape& arc, double trailer_start, double fold_limit) const {
  const TruckShape& shape = model_.shape();
  const double step = arc.step, bend = double(shape.rear_axle - shape.hitch) * arc.curvature;
  const double per_length = 1.0 / double(shape.trailer_length());
  double turn = 0, trailer = trailer_start;
  for (int i = 0; i < arc.steps; ++i) {
    turn += double(arc.curvature) * step;
    const double hitch = turn - trailer;
    if (std::fabs(hitch) > fold_limit) return std::numeric_limits<double>::quiet_NaN();
    double s, c;
    NearSinCos(hitch, s, c);
    trailer += step * (s - bend * c) * per_length;
  }
  return turn - trailer;
}

double PathPlanner::SwingEndFromTable(const ArcShape& arc, double trailer_start) {
  const double at = (trailer_start + kSwingRange) * (1.0 / kSwingStep);
  if (!(at >= 0) || at >= double(arc.hitch_end.size() - 1)) return std::numeric_limits<double>::quiet_NaN();
  const size_t i = static_cast<size_t>(at);
  const double t = at - double(i);
  return double(arc.hitch_end[i]) + (double(arc.hitch_end[i + 1]) - double(arc.hitch_end[i])) * t;
}

bool PathPlanner::KeyAhead(const TruckPose& p, double sin_yaw, double cos_yaw, const ArcShape& arc, int64_t& key) const {
  // Float steps stray from these sums by some 1e-5 m and rad; the edges kept are tens of times that.
  constexpr double kEdge = 2e-3;
  const double two_pi = double(2 * kPi);
  const double x = p.x + sin_yaw * arc.ahead + cos_yaw * arc.right;
  const double z = p.z + cos_yaw * arc.ahead - sin_yaw * arc.right;
  int64_t ix, iz, ih, ik = 0;
  const double per_bin = 1.0 / double(kPositionBin), per_turn = 1.0 / two_pi;
  if (!ClearBin(x * per_bin, kEdge, ix) || !ClearBin(z * per_bin, kEdge, iz)) return false;
  const TruckShape& shape = model_.shape();
  double turn = 0;
  for (int i = 0; i < arc.steps; ++i) turn += double(arc.curvature) * arc.step;
  const double turns = (double(p.yaw) + turn) * per_turn;
  if (!ClearBin((turns - std::floor(turns)) * kHeadingBins, kEdge, ih)) return false;
  ih %= kHeadingBins;
  if (shape.has_trailer) {
    // The trailer as Move swings it, from the arc's table; a hitch folded further than the series
    // reaches is left to Move.
    const double hitch = SwingEndFromTable(arc, double(p.trailer_yaw) - double(p.yaw));
    if (std::isnan(hitch) || !ClearBin(hitch * (1.0 / double(kHitchBin)), kEdge, ik)) return false;
  }
  ik += shape.has_trailer ? 64 : 0;
  key = ((((ix + 4096) * 8192 + iz + 4096) * kHeadingBins + ih) << 8) | ik;
  return true;
}

float PathPlanner::Clearance(const TruckPose& pose) const { return Clearance(pose, -std::numeric_limits<float>::infinity()); }

float PathPlanner::Clearance(const TruckPose& pose, float stop_below) const {
  float worst = 1e9f;
  const float cell_error = 0.5f * OccupancyGrid::kCell;  // the distance is to a cell's centre
  const FootprintSet set = model_.FootprintsOf(pose);
  for (int n = 0; n < set.count; ++n) {
    const GroundRect& r = set.parts[n].rect;
    const PartDiscs& d = discs_[n];
    // In the open one disc round the whole part answers; near solids, discs along its axis cover it
    // exactly, each its slice of the length and the width.
    const float around = grid_.Distance(r.x, r.z) - cell_error - d.whole;
    if (around > 0.5f) {
      worst = std::min(worst, around);
      if (worst < stop_below) return worst;
      continue;
    }
    const float sx = set.parts[n].sin_yaw, sz = set.parts[n].cos_yaw;
    for (int k = 0; k < d.discs; ++k) {
      const float along = -r.half_length + d.slice * (k + 0.5f);
      worst = std::min(worst, grid_.Distance(r.x + sx * along, r.z + sz * along) - cell_error - d.radius);
      if (worst < stop_below) return worst;
    }
  }
  return worst;
}

PlannedPath PathPlanner::Plan(const TruckPose& start, int start_direction, int first_direction, const Horizon* horizon) const {
  // Wide margins leave the follower room; where the level is tight, narrower ones still find a way.
  struct Try {
    float clearance, share_margin;
    int max_expanded;
  };
  PlannedPath path, nearest;
  double spent = 0;
  int expanded = 0;
  for (const Try& t : {Try{0.6f, 0.07f, 60000}, Try{0.35f, 0.07f, 60000}, Try{0.15f, 0.07f, 120000}, Try{0.06f, 0.04f, 250000}}) {
    Options options;
    options.clearance = t.clearance;
    options.share_margin = t.share_margin;
    options.max_expanded = t.max_expanded;
    options.first_direction = first_direction;
    if (horizon) {
      if (horizon->nodes > 0) options.max_expanded = std::min(options.max_expanded, horizon->nodes);
      options.max_gear_changes = horizon->gear_changes;
      options.partial = true;
    }
    path = Plan(start, start_direction, options);
    spent += path.seconds;
    expanded += path.expanded;
    if (path.found && !path.partial) break;
    if (path.partial && (!nearest.found || path.to_go < nearest.to_go)) nearest = path;
  }
  if (horizon && !(path.found && !path.partial)) path = std::move(nearest);
  if (horizon) path.expanded = expanded;
  path.seconds = spent;
  return path;
}

void PathPlanner::Prepare(const TruckPose& start) const {
  if (prepared_) return;
  prepared_ = true;
  const TruckShape& shape = model_.shape();
  const bool trailer = shape.has_trailer;
  if (goal_.empty()) return;
  // The ends: the truck parked straight in the bay, facing either way along it, and reached along the
  // bay's line in either gear from a pose a truck's length and more out of it. The search aims for
  // that pose; the last stretch drives the line into the bay.
  const GroundRect& bay = goal_.areas().front();
  const float truck_back = trailer ? shape.hitch - shape.king_pin + shape.trailer.back : shape.tractor.back;
  const float middle = 0.5f * (shape.tractor.front + truck_back);
  const float run_in = shape.tractor.front - truck_back + 2.0f;
  const float reverse_cost = ReverseCost();
  for (float way : {1.0f, -1.0f}) {
    const float ux = std::sin(bay.yaw) * way, uz = std::cos(bay.yaw) * way;
    TruckPose parked;
    parked.x = bay.x + ux * (shape.rear_axle - middle);
    parked.z = bay.z + uz * (shape.rear_axle - middle);
    parked.yaw = parked.trailer_yaw = way > 0 ? bay.yaw : bay.yaw + kPi;
    for (int direction : {1, -1}) {
      // The longest run-in whose line is clear, with the bay's own margin (bays are tight by design).
      for (float length : {run_in, 0.5f * run_in, 1.0f}) {
        TruckPose from = parked;
        from.x -= ux * length * direction;
        from.z -= uz * length * direction;
        bool clear = true;
        for (float t = 0; t <= length && clear; t += 0.5f) {
          TruckPose p = from;
          p.x += ux * t * direction;
          p.z += uz * t * direction;
          clear = Clearance(p) >= kBayClearance;
        }
        if (!clear) continue;
        approaches_.push_back({from, parked, direction, length * (direction > 0 ? 1.0f : reverse_cost)});
        break;
      }
    }
  }
  if (approaches_.empty()) return;
  // The way still to go: around the solids, turning no tighter than the truck can go on turning
  // (a trailer's hitch limits that more than the lock), to an approach; then the line in.
  std::vector<ManoeuvreMap::Goal> goals;
  for (const Approach& a : approaches_) goals.push_back({a.from, a.direction, a.cost});
  ManoeuvreMap::Vehicle vehicle;
  const float lock_radius = shape.wheelbase() / std::tan(shape.max_steer_drive * kSteerUse * kPi / 180);
  vehicle.front = shape.tractor.front - shape.rear_axle;
  vehicle.back = shape.rear_axle - shape.tractor.back;
  vehicle.half_width = shape.tractor.half_width - 0.05f;
  vehicle.reverse_cost = reverse_cost;
  // A trailer cannot follow the tractor's tightest turn for long (its hitch would pass the limit):
  // the map turns as wide as the trailer allows, or tighter where the level leaves no room for that.
  for (float share : {1.0f, 0.85f, 0.7f, 0.55f, 0.0f}) {
    vehicle.turn_radius = std::max(lock_radius, trailer ? share * shape.trailer_length() / std::sin(55 * kPi / 180) : 0.0f);
    map_ = std::make_unique<ManoeuvreMap>(grid_, goals, vehicle);
    if (map_->At(start) < ManoeuvreMap::kUnreached || !trailer) break;
  }
}

PlannedPath PathPlanner::Plan(const TruckPose& start, int start_direction, const Options& o) const {
  const auto began = std::chrono::steady_clock::now();
  PlannedPath result;
  const TruckShape& shape = model_.shape();
  const bool trailer = shape.has_trailer;
  if (goal_.empty()) return result;

  Prepare(start);
  if (approaches_.empty() || !map_) return result;
  const GroundRect& bay = goal_.areas().front();
  const float wanted_share = std::min(1.0f, goal_.required_share() + o.share_margin);
  const float reverse_cost = ReverseCost();
  // Where the map knows no way (a pose squeezed against a wall), the search may still move out.
  auto to_go = [&](const TruckPose& p) { return std::min(map_->At(p), 1e4f); };
  // An approach is reached close to its pose: across the line, along it, and in both headings.
  std::vector<float> approach_sin, approach_cos;
  for (const Approach& a : approaches_) {
    approach_sin.push_back(std::sin(a.from.yaw));
    approach_cos.push_back(std::cos(a.from.yaw));
  }
  auto reached = [&](const TruckPose& p) -> const Approach* {
    for (size_t n = 0; n < approaches_.size(); ++n) {
      const Approach& a = approaches_[n];
      const float dx = p.x - a.from.x, dz = p.z - a.from.z, s = approach_sin[n], c = approach_cos[n];
      if (std::fabs(dx * c - dz * s) > 0.3f || std::fabs(dx * s + dz * c) > 0.8f) continue;
      if (std::fabs(TruckModel::AngleDiff(p.yaw, a.from.yaw)) > 0.07f) continue;
      // Driven in, a trailer straightens behind the tractor on the line; reversed in, it must already
      // be straight.
      if (trailer && std::fabs(TruckModel::AngleDiff(p.trailer_yaw, a.from.yaw)) > (a.direction > 0 ? 0.5f : 0.1f)) continue;
      return &a;
    }
    return nullptr;
  };

  // Near the start the truck may stand closer to a solid than the margin: it may leave that place.
  const float start_clearance = Clearance(start);
  const float gear_cost = trailer ? 8.0f : 4.0f;
  const float max_hitch_drive = 60 * kPi / 180, max_hitch_reverse = 35 * kPi / 180;

  std::vector<Node> nodes;
  nodes.reserve(1 << 16);
  CostTable best;
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  // Backing away from what was hit is no change of plan: the gears are counted from there.
  nodes.push_back({start, 0, 0, -1, start_direction, 0, o.first_direction && o.first_direction != start_direction ? -1 : 0});
  open.push({to_go(start), 0});
  const float heuristic_weight = 2.0f;
  std::vector<float> steers;
  for (int k = -kSteerLevels; k <= kSteerLevels; ++k) steers.push_back(static_cast<float>(k) / kSteerLevels);

  int goal_node = -1;
  const Approach* goal_approach = nullptr;
  // Within limits: the pose nearest the bay by the way still to go, if nearer than the start (or,
  // backing away first, any pose past the metres backed).
  int nearest_node = -1;
  float nearest_to_go = o.first_direction ? 1e9f : to_go(start);
  while (!open.empty() && result.expanded < o.max_expanded) {
    const auto [f, index] = open.top();
    open.pop();
    const Node node = nodes[index];
    const int64_t key = KeyOf(node.pose, trailer);
    if (best.Get(key) < node.g - 1e-4f) continue;
    ++result.expanded;
    // Parked already (counted only near the bay and along its line, the count is dear).
    const float bay_turn = std::fabs(TruckModel::AngleDiff(node.pose.yaw, bay.yaw));
    if (std::hypot(node.pose.x - bay.x, node.pose.z - bay.z) < bay.half_length + 2.0f &&
        std::min(bay_turn, kPi - bay_turn) < 0.35f && goal_.Covers(model_.Footprints(node.pose), wanted_share)) {
      goal_node = index;
      break;
    }
    if ((goal_approach = reached(node.pose))) {
      goal_node = index;
      break;
    }
    if (o.partial && index > 0 && (!o.first_direction || node.travelled >= o.first_length)) {
      const float h = to_go(node.pose);
      if (h < nearest_to_go) nearest_to_go = h, nearest_node = index;
    }
    double node_sin, node_cos;
    SinCos(node.pose.yaw, node_sin, node_cos);
    for (int direction : {1, -1}) {
      if (o.first_direction && direction != o.first_direction && node.travelled < o.first_length) continue;
      const int gear_changes = node.gear_changes + (direction != node.direction ? 1 : 0);
      if (o.max_gear_changes >= 0 && gear_changes > o.max_gear_changes) continue;
      const float lock = (direction > 0 ? shape.max_steer_drive : shape.max_steer_reverse) * kSteerUse * kPi / 180;
      for (int arc = 0; arc < static_cast<int>(steers.size()); ++arc) {
        const float s = steers[arc];
        const float steer = s * lock;
        float g = node.g + kStepLength * (direction > 0 ? 1.0f : reverse_cost);
        g += 0.3f * std::fabs(s) * kStepLength + 0.6f * std::fabs(steer - node.steer) / std::max(lock, 1e-3f);
        if (direction != node.direction) g += gear_cost;
        // Most arcs end where a cheaper way already arrived: the key their end falls in, where it is
        // certain without the model's steps, drops them first.
        int64_t ahead;
        if (KeyAhead(node.pose, node_sin, node_cos, arcs_[direction > 0 ? 0 : 1][arc], ahead) && best.Get(ahead) <= g) continue;
        constexpr int checks = kChecksPerArc;
        TruckPose along[checks + 1];
        along[0] = node.pose;
        for (int c = 0; c < checks; ++c) along[c + 1] = model_.Move(along[c], steer, direction * kCheckEvery);
        const TruckPose& p = along[checks];
        const int64_t k = KeyOf(p, trailer);
        float& kept = best.At(k);
        if (kept <= g) continue;
        bool ok = true;
        const float margin = node.travelled < 3.0f ? std::min(o.clearance, start_clearance - 0.05f) : o.clearance;
        for (int c = 1; c <= checks && ok; ++c) {
          // Past the hitch's limit only on the way back from it (a truck may start folded).
          const float hitch = std::fabs(model_.HitchAngle(along[c]));
          if (hitch > (direction > 0 ? max_hitch_drive : max_hitch_reverse) && hitch > std::fabs(model_.HitchAngle(node.pose)))
            ok = false;
          else if (Clearance(along[c], margin) < margin)
            ok = false;
        }
        if (!ok) continue;
        kept = g;
        const float h = to_go(p);
        nodes.push_back({p, g, node.travelled + kStepLength, index, direction, steer, gear_changes});
        open.push({g + heuristic_weight * h, static_cast<int>(nodes.size() - 1)});
      }
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (goal_node < 0 && nearest_node >= 0) {
    goal_node = nearest_node;
    result.partial = true;
    result.to_go = nearest_to_go;
  }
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
  if (goal_approach) {
    const Approach& a = *goal_approach;
    const float length = std::hypot(a.to.x - a.from.x, a.to.z - a.from.z);
    result.points.back().direction = a.direction;
    result.points.back().steer = 0;
    for (float t = 0.1f; t <= length + 1e-3f; t += 0.1f) {
      TruckPose p = a.from;
      p.x += (a.to.x - a.from.x) * t / length;
      p.z += (a.to.z - a.from.z) * t / length;
      result.points.push_back({p, a.direction, 0});
    }
  }
  result.found = true;
  return result;
}
