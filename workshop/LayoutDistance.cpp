/*
 * Measures how unlike two level layouts are. FromBay reduces each level to its start and a cloud
 * of sample points in the bay's frame, MeanNearest compares the two clouds in one direction, and
 * LayoutDistance combines both directions. The air walls and the crossing take no part in it.
 */
#include "workshop/LayoutDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kRad = 3.14159265358979323846 / 180;

struct Sample {
  double x, z;
};

struct Seen {
  std::vector<Sample> solids;
  Sample start;
};

// The level from its bay: points relative to the bay's centre, turned so the bay faces +Z.
Seen FromBay(const LevelDocument& level, PartShapes& shapes) {
  const double yaw = level.finish.pose.yaw * kRad, c = std::cos(yaw), s = std::sin(yaw);
  const auto local = [&](double x, double z) {
    const double dx = x - level.finish.pose.x, dz = z - level.finish.pose.z;
    // Turns the world by the bay's yaw: for a bay at yaw 90, facing +X, a point 1 m along +X gives
    // (0, 1), straight ahead.
    return Sample{dx * c - dz * s, dx * s + dz * c};
  };
  Seen seen;
  seen.start = local(level.start.x, level.start.z);
  for (const PlacedPart& p : level.parts) {
    const auto rect = shapes.Footprint(p);
    if (!rect || !shapes.Of(p.template_key).solid) continue;
    // A 5 m side gives ceil(2.5) = 3 cells, and max keeps one sample for a zero-sized side.
    const int across = std::max(1, static_cast<int>(std::ceil(2 * rect->half_width / 2))),
              along = std::max(1, static_cast<int>(std::ceil(2 * rect->half_length / 2)));
    const double rc = std::cos(rect->yaw), rs = std::sin(rect->yaw);
    for (int i = 0; i < across; ++i)
      for (int j = 0; j < along; ++j) {
        const double u = (i + 0.5) / across * 2 * rect->half_width - rect->half_width;
        const double v = (j + 0.5) / along * 2 * rect->half_length - rect->half_length;
        seen.solids.push_back(local(rect->x + u * rc + v * rs, rect->z - u * rs + v * rc));
      }
  }
  return seen;
}

// Needs a non-empty from, as the mean divides by its size.
double MeanNearest(const std::vector<Sample>& from, const std::vector<Sample>& to, double mirror) {
  double sum = 0;
  for (const Sample& a : from) {
    double best = std::numeric_limits<double>::max();
    for (const Sample& b : to) best = std::min(best, std::hypot(a.x - mirror * b.x, a.z - b.z));
    sum += best;
  }
  return sum / static_cast<double>(from.size());
}
}  // namespace

double LayoutDistance(const LevelDocument& a, const LevelDocument& b, PartShapes& shapes) {
  const Seen sa = FromBay(a, shapes), sb = FromBay(b, shapes);
  double best = std::numeric_limits<double>::max();
  for (double mirror : {1.0, -1.0}) {
    double solids = 0;
    // With both layouts empty the term stays 0, so the starts alone decide.
    if (sa.solids.empty() != sb.solids.empty()) solids = 100;  // one has nothing to go round
    else if (!sa.solids.empty()) solids = (MeanNearest(sa.solids, sb.solids, mirror) + MeanNearest(sb.solids, sa.solids, 1.0 / mirror)) / 2;
    const double starts = std::hypot(sa.start.x - mirror * sb.start.x, sa.start.z - sb.start.z);
    best = std::min(best, solids + starts / 4);
  }
  return best;
}
