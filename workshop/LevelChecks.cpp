/*
 * Judges a whole level and returns its faults as text, leaving the level as it is. LevelProblems
 * first reads the record's fields, then derives the play area from the named air walls and gathers
 * the footprints of crossing pieces, bounds and props into one list of solids. The crossing, the
 * bay and the truck's start are tested against that list, so it has to be full before those tests
 * run. A fault adds a message and checking goes on, so one call reports them together. The texts
 * double as identities, because the editor compares them between two states of a level.
 */
#include "workshop/LevelChecks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/json/FloatChars.h"
#include "workshop/CrossingPart.h"

namespace {
std::string Metres(double v) {
  char buf[32];
  // Rounds to centimetres; adding 0.0 turns a negative zero into plain zero, so -0.004 prints as 0
  // and not as -0.
  const auto r = engine::ToChars(buf, buf + sizeof buf, std::round(v * 100) / 100 + 0.0);
  return std::string(buf, r.ptr);
}
std::string At(double x, double z) { return "(" + Metres(x) + ", " + Metres(z) + ")"; }

std::optional<int> WholeNumber(const std::string& text) {
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text has to be used up: "90" passes, while "90s", "1.5" and an empty text give
  // nullopt, as does a number too large for an int.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// How far a rectangle reaches along the world's axes.
void Extent(const GroundRect& r, double& min_x, double& max_x, double& min_z, double& max_z) {
  const double s = std::abs(std::sin(r.yaw)), c = std::abs(std::cos(r.yaw));
  // Projects both half sizes on each axis. A rectangle 2 m wide and 6 m long at 90 degrees reaches
  // 3 m along x and 1 m along z.
  const double ex = r.half_width * c + r.half_length * s, ez = r.half_width * s + r.half_length * c;
  min_x = r.x - ex, max_x = r.x + ex, min_z = r.z - ez, max_z = r.z + ez;
}

GroundRect BayRect(const FinishBay& bay) {
  GroundRect r;
  r.x = static_cast<float>(bay.pose.x);
  r.z = static_cast<float>(bay.pose.z);
  r.yaw = static_cast<float>(bay.pose.yaw * 3.14159265358979323846 / 180);
  r.half_width = static_cast<float>(bay.width / 2);
  r.half_length = static_cast<float>(bay.length / 2);
  return r;
}
// Touching is not overlapping: walls stand flush beside a bay and cars beside one another.
constexpr double kTouch = 0.02;

bool InBounds(const PlayArea& area, double x, double z) {
  // The rectangle's size is left at its default, so Contains treats it as a point with the kTouch
  // margin.
  GroundRect at;
  at.x = static_cast<float>(x), at.z = static_cast<float>(z);
  return area.Contains(at);
}

// A crossing works when its road crosses the course inside the level, its car starts and ends hidden
// beyond the level's bounds, and nothing solid stands in the car's way (it passes through air walls).
void CrossingProblems(const LevelDocument& level, PartShapes& shapes, const PlayArea& area,
                      const std::vector<std::pair<const PlacedPart*, GroundRect>>& solids, std::vector<std::string>& problems) {
  // The caller has to make sure the level has a crossing before coming here, as the optional is
  // read unchecked.
  const CrossingPart& c = *level.crossing;
  const std::string where = "the crossing at " + At(c.pose.x, c.pose.z);
  if (!InBounds(area, c.pose.x, c.pose.z)) problems.push_back(where + " lies outside the level's bounds");
  const CarWay way = CrossingCarWay(c);
  const double dx = way.to_x - way.from_x, dz = way.to_z - way.from_z, length = std::hypot(dx, dz);
  // The cross product of the car's way with the line to a point: its sign tells which side of the
  // road the point is on, and the road counts as endless here. For a way along +X, a point at
  // greater z gives a positive value. A point exactly on the line gives 0 and falls in with the
  // negative side.
  const auto side = [&](double x, double z) { return dx * (z - way.from_z) - dz * (x - way.from_x); };
  if ((side(level.start.x, level.start.z) > 0) == (side(level.finish.pose.x, level.finish.pose.z) > 0))
    problems.push_back(where + " does not cross the course: the start and the bay lie on the same side of its road");
  for (const auto& [x, z] : {std::pair{way.from_x, way.from_z}, std::pair{way.to_x, way.to_z}})
    if (InBounds(area, x, z))
      problems.push_back(where + ": its car would come or go at " + At(x, z) + ", inside the level's bounds, so its road does not reach beyond them");
  // The car's box swept from end to end.
  GroundRect swept;
  swept.x = static_cast<float>((way.from_x + way.to_x) / 2), swept.z = static_cast<float>((way.from_z + way.to_z) / 2);
  // The arguments are x before z because yaw 0 faces +Z: a way along +X gives atan2(dx, 0), which
  // is 90 degrees. Length therefore lies along the way and width across it.
  swept.yaw = static_cast<float>(std::atan2(dx, dz));
  // Half sizes used when no piece named "car" has a collider. The length gets half a car added at
  // each end, since the way runs between the positions of the car's centre.
  swept.half_width = 0.9f, swept.half_length = static_cast<float>(length / 2 + 2.1);
  for (const PlacedPart& p : CrossingPieces(c))
    if (p.name == "car" && shapes.Of(p.template_key).has_collider) {
      swept.half_width = static_cast<float>(shapes.Of(p.template_key).size_x / 2);
      swept.half_length = static_cast<float>(length / 2 + shapes.Of(p.template_key).size_z / 2);
    }
  // The level's own props only: its air walls let the car through, its posts stand beside the road.
  for (const auto& [part, rect] : solids) {
    // Compares addresses, not values: solids holds pointers to the elements of level.parts
    // themselves, so an equal-looking air wall or signal post is not mistaken for a prop. Passing
    // a copy of the level would break this.
    const bool prop = std::any_of(level.parts.begin(), level.parts.end(), [&](const PlacedPart& q) { return &q == part; });
    if (prop && RectsOverlap(swept, rect, kTouch)) problems.push_back(where + ": its car would run into " + PartPlace(*part));
  }
}
}  // namespace

bool PlayArea::Contains(const GroundRect& r) const {
  double x0, x1, z0, z1;
  Extent(r, x0, x1, z0, z1);
  // Tests the rectangle's axis-aligned reach, with kTouch of slack so that a part flush against a
  // wall still counts as inside.
  return x0 >= min_x - kTouch && x1 <= max_x + kTouch && z0 >= min_z - kTouch && z1 <= max_z + kTouch;
}

std::string PartPlace(const PlacedPart& part) {
  return "'" + std::filesystem::path(part.template_key).stem().string() + "' at " + At(part.x, part.z);
}

PlayArea PlayAreaOf(const LevelDocument& level, PartShapes& shapes) {
  PlayArea area;
  for (const PlacedPart& wall : level.bounds) {
    const auto f = shapes.Footprint(wall);
    if (!f) continue;
    double x0, x1, z0, z1;
    Extent(*f, x0, x1, z0, z1);
    // A wall limits the area by its inner face, so a west wall centred at -20 and 1 m thick moves
    // min_x to -19.5. Of several walls with one name the innermost wins. Walls with other names,
    // such as the road's, leave the area alone.
    if (wall.name == "west") area.min_x = std::max(area.min_x, x1);
    if (wall.name == "east") area.max_x = std::min(area.max_x, x0);
    if (wall.name == "south") area.min_z = std::max(area.min_z, z1);
    if (wall.name == "north") area.max_z = std::min(area.max_z, z0);
  }
  return area;
}

std::vector<std::string> LevelProblems(const LevelDocument& level, PartShapes& shapes) {
  std::vector<std::string> problems;
  const LevelConfig& r = level.record;
  const auto health = WholeNumber(r.player_health);
  if (!health || *health < 1) problems.push_back("durability '" + r.player_health + "' is not a whole number of at least 1");
  const auto time = WholeNumber(r.level_time);
  // Zero is refused along with the negatives other than -1, which stands for no limit.
  if (!time || (*time != -1 && *time < 1)) problems.push_back("time limit '" + r.level_time + "' is neither -1 (none) nor a whole number of seconds above 0");
  if (std::find(kLevelTypes.begin(), kLevelTypes.end(), r.level_type) == kLevelTypes.end())
    problems.push_back("level type '" + r.level_type + "' is none of normal, reward, teach_01, teach_02, teach_03");
  // Written as a negated range so that a NaN share, for which both comparisons are false, is
  // reported too.
  if (!(level.required_share > 0 && level.required_share <= 1))
    problems.push_back("required share " + Metres(level.required_share) + " is not above 0 and at most 1");

  const PlayArea area = PlayAreaOf(level, shapes);
  // A default PlayArea is the full stage square, which still applies when the air walls stand
  // farther out.
  const PlayArea stage;
  auto outside = [&](const GroundRect& rect) { return !area.Contains(rect) || !stage.Contains(rect); };

  std::vector<std::pair<const PlacedPart*, GroundRect>> solids;
  // The crossing's signal posts are obstacles like any other.
  const std::vector<PlacedPart> pieces = level.crossing ? CrossingPieces(*level.crossing) : std::vector<PlacedPart>{};
  for (const PlacedPart& p : pieces)
    if (const auto f = shapes.Footprint(p); f && shapes.Of(p.template_key).solid) solids.push_back({&p, *f});
  for (const PlacedPart& p : level.bounds)
    if (const auto f = shapes.Footprint(p); f && shapes.Of(p.template_key).solid) solids.push_back({&p, *f});
  for (const PlacedPart& p : level.parts) {
    // A part may reach into an air wall (barriers close a weave against it), but it stands within
    // the level's walls and wholly on the stage.
    const auto f = shapes.Footprint(p);
    GroundRect at;
    at.x = static_cast<float>(p.x), at.z = static_cast<float>(p.z);
    // Two different measures: the part's origin has to lie inside the air walls, but its whole
    // footprint has to be on the stage. A part without a footprint is tested as a point both
    // times.
    if (!area.Contains(at) || !stage.Contains(f ? *f : at)) problems.push_back(PartPlace(p) + " lies outside the level's bounds");
    if (f && shapes.Of(p.template_key).solid) solids.push_back({&p, *f});
  }

  if (level.crossing) CrossingProblems(level, shapes, area, solids, problems);

  const GroundRect bay = BayRect(level.finish);
  if (outside(bay)) problems.push_back("the bay at " + At(level.finish.pose.x, level.finish.pose.z) + " lies outside the level's bounds");
  for (const auto& [part, rect] : solids)
    if (RectsOverlap(bay, rect, kTouch)) problems.push_back(PartPlace(*part) + " stands in the bay");

  // Stays null when the truck cannot be loaded. The failure becomes one more message, the truck's
  // own tests are skipped, and the faults found so far are kept.
  const TruckOutline* truck = nullptr;
  try {
    truck = &shapes.Truck(r.truck_name);
  } catch (const std::exception& e) {
    problems.push_back(std::string("truck: ") + e.what());
  }
  if (truck) {
    // Width is compared with width and length with length, so a bay that would hold the truck only
    // sideways counts as too small.
    if (level.finish.width < truck->width || level.finish.length < truck->length)
      problems.push_back("the bay (" + Metres(level.finish.width) + " x " + Metres(level.finish.length) + " m) is smaller than the truck '" +
                         r.truck_name + "' (" + Metres(truck->width) + " x " + Metres(truck->length) + " m): no truck of this level fits in it");
    const auto start = PartShapes::Placed(*truck, level.start);
    const std::string where = "the truck's start at " + At(level.start.x, level.start.z);
    bool out = false;
    for (const GroundRect& f : start) out = out || outside(f);
    if (out) problems.push_back(where + " lies outside the level's bounds");
    for (const auto& [part, rect] : solids) {
      const bool hit = std::any_of(start.begin(), start.end(), [&](const GroundRect& f) { return RectsOverlap(f, rect, kTouch); });
      // A start already reported as out of bounds is not reported again for the air wall it sticks
      // into. Overlaps with other solids are still named.
      if (hit && !(out && part->template_key.find("air_wall") != std::string::npos))
        problems.push_back(where + " is inside " + PartPlace(*part));
    }
  }
  return problems;
}
