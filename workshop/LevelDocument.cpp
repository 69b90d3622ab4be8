/*
 * Holds the value rules of a level document: equality, which the editor uses to spot an edit that
 * changes nothing, and the normal forms of angles and lengths.
 */
#include "workshop/LevelDocument.h"

#include <cmath>
#include <tuple>

namespace {
auto Fields(const LevelConfig& c) {
  // A field missing from this tie would be ignored by equality, and an edit to it dropped as no
  // change.
  return std::tie(c.level_name, c.stage_name, c.truck_name, c.skin_name, c.elements_prefabs, c.player_health, c.level_type,
                  c.level_time, c.timeline_name, c.truck_rotate_y, c.follow_rotate_y);
}
}  // namespace

bool LevelDocument::operator==(const LevelDocument& o) const {
  return number == o.number && Fields(record) == Fields(o.record) && required_share == o.required_share &&
         elements_name == o.elements_name && start == o.start && finish == o.finish && bounds == o.bounds &&
         parts == o.parts && crossing == o.crossing && kept_components == o.kept_components && kept_children == o.kept_children;
}

double NormalizedYaw(double degrees) {
  double d = std::fmod(degrees, 360.0);
  // fmod keeps the sign, so -190 becomes 170 and -180 becomes 180.
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d == 0 ? 0 : d;  // never -0, which would be written as such
}

double Snapped(double metres) {
  const double s = std::round(metres * 2) / 2;
  return s == 0 ? 0 : s;
}
