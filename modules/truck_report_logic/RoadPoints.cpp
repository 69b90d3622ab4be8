#include "modules/truck_report_logic/RoadPoints.h"

#include <cmath>

void IsWriteInfo::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, is_write);
  DOCKRUN_FIELD(v, interval);
}

void LoadPointConfig::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, point_times);
  DOCKRUN_FIELD(v, point_x);
  DOCKRUN_FIELD(v, point_y);
}

float RoadPoints::NearestOffset(const std::vector<LoadPointConfig>& route, float px, float py) {
  if (route.empty()) return kNoRoute;
  float best = INFINITY;
  for (const LoadPointConfig& p : route) best = std::fmin(best, std::hypot(px - p.point_x, py - p.point_y));
  return best;
}

float RoadPoints::AverageOffset(const std::vector<ReportConfig>& samples) {
  // A level won before the first sample has strayed nowhere; a mean of none would be not-a-number,
  // which the result event would carry as "nan".
  if (samples.empty()) return 0;
  double sum = 0;
  for (const ReportConfig& s : samples) sum += s.point_offset;
  return static_cast<float>(sum / static_cast<double>(samples.size()));
}
