/*
 * Draws a level layout from a seed in a frame where the truck starts at the origin heading +Z,
 * then shifts the whole onto the stage. ReadStageDraw collects what a stage offers from the level
 * table; GenerateLayout walks a Course, works out the trailer's track and adds props through
 * Build::Place, which refuses a solid part too near the swept way or an earlier part. What is
 * placed first therefore holds its ground: the bay's lining, then the turn blocks, then the rows.
 * The choices share one Draw, so adding, removing or reordering a draw changes what follows it for
 * the same seed.
 */
#include "workshop/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "workshop/LevelChecks.h"
#include "workshop/LevelFiles.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

// The generator's own draws (splitmix64): the same on every platform and library.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // The state advances by a fixed odd step and a copy of it is scrambled by shifts and
  // multiplications, which rely on unsigned wrap-around. The scrambled value is returned but not
  // fed back.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits are as many as a double holds exactly; divided by 2^53 they give a fraction
  // from 0 to just under 1, so a fraction of 0.5 between 6 and 10 gives 8.
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  // The count is the divisor, so it must be above zero: callers check that a list is not empty
  // before drawing an index into it.
  int Pick(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }
  // Spends one draw whatever p is; a p of 1 or more comes out true each time.
  bool Chance(double p) { return Uniform(0, 1) < p; }

 private:
  uint64_t state_;
};

struct Point {
  double x = 0, z = 0;
};
// Headings are degrees from +Z towards +X: 0 gives (0, 1) and 90 gives (1, 0), so heading + 90 is
// the right-hand side.
Point Dir(double heading) { return {std::sin(heading * kRad), std::cos(heading * kRad)}; }
Point Add(Point a, Point d, double k) { return {a.x + d.x * k, a.z + d.z * k}; }
double Dist(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Tenths of a metre. A small negative such as -0.04 rounds to minus zero, which the last line
// turns into plain 0.
double Round1(double v) {
  const double r = std::round(v * 10) / 10;
  return r == 0 ? 0 : r;
}

// A course walked as straights and arcs from the start, heading +Z: its centreline a metre a step.
struct Course {
  Point at;
  double heading = 0;
  // Begins with the start itself, and steps are at most about a metre, so an index is roughly the
  // distance driven in metres.
  std::vector<Point> centre{{0, 0}};
  std::vector<Point> line;  // the driving line's points
  std::vector<Point> corners;  // the centre of each arc of 90 degrees or more, and its radius
  std::vector<double> corner_radius;
  void Straight(double length, bool mark_end = true) {
    // Rounding the count up keeps the spacing at or under a metre: 8.4 m becomes 9 steps of 0.93
    // m. The last step lands exactly on the full length.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 1; i <= steps; ++i) centre.push_back(Add(at, Dir(heading), length * i / steps));
    at = centre.back();
    if (mark_end) line.push_back(at);
  }
  // Turns by degrees (positive to the right) on a circle of radius metres.
  void Arc(double radius, double degrees) {
    // The circle's centre lies on the side turned to, a quarter turn from the heading.
    const double side = degrees > 0 ? 90 : -90;
    const Point c = Add(at, Dir(heading + side), radius);
    // The limit sits a degree under 90 to leave room for rounding. The S's bends of 35 to 50
    // degrees record no corner, so its block is placed separately.
    if (std::abs(degrees) >= 89) corners.push_back(c), corner_radius.push_back(radius);
    // Arc length in metres, rounded up: 90 degrees at 9 m is 14.1 m, so 15 steps of 6 degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(degrees) * kRad * radius)));
    const double h0 = heading;
    for (int i = 1; i <= steps; ++i) {
      // Seen from the circle's centre the truck is on the side opposite the turn, hence the
      // heading minus side. At i = 0 this would give the arc's starting point, so the path joins
      // without a jump.
      const double h = h0 + degrees * i / steps;
      centre.push_back(Add(c, Dir(h - side), radius));
      if (i % std::max(1, steps / std::max(2, static_cast<int>(std::abs(degrees) / 30))) == 0 || i == steps) line.push_back(centre.back());
    }
    heading = h0 + degrees;
    at = centre.back();
  }
};

// Where the trailer's axles go when the tractor's middle follows the line: the hitch dragged along
// it, the axles trailing at the trailer's length (a tractrix), so a turn's inside is kept clear of
// the trailer's cut as well as of the tractor.
std::vector<Point> TrailerTrack(const std::vector<Point>& centre, double trailer_length) {
  // Stays empty for a truck without a trailer; otherwise it holds one axle point for each
  // centreline point.
  std::vector<Point> track;
  if (trailer_length <= 0 || centre.size() < 2) return track;
  // The trailer starts straight behind the tractor, which heads +Z at the start.
  Point axle = Add(centre[0], {0, -1}, trailer_length);
  for (const Point& hitch : centre) {
    const double d = Dist(hitch, axle);
    // The axle is pulled along the line to the hitch until it is trailer_length away again, so it
    // cuts inside the tractor's path in a turn. The guard avoids dividing by zero if the two
    // points coincide.
    if (d > 1e-9) axle = Add(hitch, {(axle.x - hitch.x) / d, (axle.z - hitch.z) / d}, trailer_length);
    track.push_back(axle);
  }
  return track;
}

// Signed distance from the point to the rectangle's edge: positive outside, negative inside. The
// offset is turned into the rectangle's own axes first, so r.yaw must be in radians. With half
// sizes 1 and 3 and no yaw, a point 2 m across and level with the centre is 1 m away, and the
// centre itself gives -1.
double RectDistance(const GroundRect& r, Point p) {
  const double dx = p.x - r.x, dz = p.z - r.z;
  const double c = std::cos(r.yaw), s = std::sin(r.yaw);
  const double across = std::abs(dx * c - dz * s) - r.half_width, along = std::abs(dx * s + dz * c) - r.half_length;
  return std::hypot(std::max(across, 0.0), std::max(along, 0.0)) + std::min(std::max(across, along), 0.0);
}

// Where the course ends and the bay begins, as an index of its centreline.
size_t CourseEnd(const Course& c, double bay_l) { return c.centre.size() - static_cast<size_t>(bay_l); }

struct Props {
  std::vector<std::string> containers, walls, stacks, cars, cones, barriers, barrels, decals, coins;
};
// Each list keeps the palette's order, so front() below means the stage's first prop of that kind.
// Entries of a kind not named here are left out.
Props Sorted(const std::vector<PaletteEntry>& palette) {
  Props p;
  for (const PaletteEntry& e : palette) {
    const std::string stem = std::filesystem::path(e.template_key).stem().string();
    if (e.kind == "containers") p.containers.push_back(e.template_key);
    else if (e.kind == "walls") p.walls.push_back(e.template_key);
    else if (e.kind == "parked cars") p.cars.push_back(e.template_key);
    else if (e.kind == "cones") p.cones.push_back(e.template_key);
    else if (e.kind == "barriers") p.barriers.push_back(e.template_key);
    else if (e.kind == "decals") p.decals.push_back(e.template_key);
    else if (e.kind == "coins") p.coins.push_back(e.template_key);
    else if (e.kind == "stacks") (stem == "barrel" ? p.barrels : p.stacks).push_back(e.template_key);
  }
  return p;
}
std::string Material(const std::string& wall_key) {  // "wall_brick" -> "brick"
  const std::string s = std::filesystem::path(wall_key).stem().string();
  // A name without an underscore comes back whole, because npos + 1 wraps to 0.
  return s.substr(s.find('_') + 1);
}

// The layout being built: its parts, and the truck's swept way they must stay clear of.
struct Build {
  PartShapes& shapes;
  // Points the truck passes over: the tractor's centreline and the trailer's track outside the
  // bay.
  std::vector<Point> swept;
  // Least distance from a swept point to a solid's edge. It includes half the truck's width, since
  // the points mark its middle.
  double clearance = 0;
  std::vector<PlacedPart> parts;
  // Footprints of the solid parts placed so far, in the unshifted frame.
  std::vector<GroundRect> solids;
  // Places the part when its collider keeps the clearance from the swept way (unless exempt) and
  // overlaps no part placed before; whether it was placed.
  bool Place(const std::string& key, double x, double z, double yaw, std::optional<std::array<double, 3>> scale = std::nullopt,
             bool exempt = false, PartGroup group = PartGroup::obstacles) {
    PlacedPart p;
    p.template_key = key;
    p.group = group;
    // Rounded before the checks, so the footprint tested is that of the pose that is kept.
    p.x = Round1(x), p.z = Round1(z), p.yaw = NormalizedYaw(std::round(yaw));
    if (scale) p.scale = std::array<double, 3>{Round1((*scale)[0]), Round1((*scale)[1]), Round1((*scale)[2])};
    const auto rect = shapes.Footprint(p);
    // A part without a footprint or that is not solid skips both checks and is placed as asked.
    if (rect && shapes.Of(key).solid) {
      if (!exempt)
        for (const Point& s : swept)
          if (RectDistance(*rect, s) < clearance) return false;
      // An exempt part is still tested here, so exemption covers the swept way but not other
      // parts.
      for (const GroundRect& other : solids)
        if (RectsOverlap(*rect, other, -0.3)) return false;  // 0.3 m apart at least
      // Nothing is recorded until both checks pass, so a refused part leaves the build as it was
      // and the caller may try again smaller.
      solids.push_back(*rect);
    }
    parts.push_back(p);
    return true;
  }
};
}  // namespace

StageDraw ReadStageDraw(const std::string& data_dir, const std::string& stage_name, PartShapes& shapes) {
  StageDraw draw;
  // The stage's tier is its place in the order the list brings the stages in.
  std::vector<std::string> stages;
  bool have_base = false;
  // The whole table is read, not just this stage's rows, because the tier counts the distinct
  // stages met before this one.
  for (int n = 1, count = LevelFiles::Count(data_dir); n <= count; ++n) {
    const LevelDocument level = LevelFiles::Load(data_dir, n);
    if (std::find(stages.begin(), stages.end(), level.record.stage_name) == stages.end()) stages.push_back(level.record.stage_name);
    if (level.record.stage_name != stage_name) continue;
    // With stages first seen in the order A, B, A, C, stage C gets tier 2.
    draw.tier = static_cast<int>(std::find(stages.begin(), stages.end(), stage_name) - stages.begin());
    if (std::find(draw.trucks.begin(), draw.trucks.end(), level.record.truck_name) == draw.trucks.end()) {
      shapes.Truck(level.record.truck_name);
      draw.trucks.push_back(level.record.truck_name);
    }
    // The first level that qualifies becomes the base; later ones add just their trucks.
    if (!have_base && level.kept_children.empty() && level.record.level_type == "normal") draw.base = level, have_base = true;
  }
  if (!have_base) throw std::runtime_error("stage '" + stage_name + "': the level table has no normal level of it to build on");
  draw.palette = StagePalette(data_dir, stage_name);
  return draw;
}

std::optional<GeneratedLayout> GenerateLayout(const StageDraw& stage, PartShapes& shapes, const std::string& truck, int number, uint64_t seed,
                                              std::string& why) {
  Draw d(seed);
  const Props props = Sorted(stage.palette);
  const TruckOutline& outline = shapes.Truck(truck);
  // A truck of a single part has no trailer. That choice sets its turning radius, run-up, lining
  // and time.
  const bool van = outline.parts.size() < 2;
  // The trailer's length is taken as the whole outline less 4 m for the tractor.
  const double trailer = van ? 0 : outline.length - 4;
  const double tier = stage.tier;

  // The bay: the truck and a margin that narrows with the tier.
  const double bay_w = Round1(outline.width + d.Uniform(1.5, 2.1) - 0.15 * tier);
  // At tier 2 a 15 m truck with a draw of 3 gets 15 + 3 - 0.4 = 17.6 m.
  const double bay_l = Round1(outline.length + d.Uniform(2.6, 3.4) - 0.2 * tier);
  // Long trucks get 2 m more radius, because a longer trailer cuts further inside the turn.
  const double radius = van ? d.Uniform(7, 9.5) : d.Uniform(11, 13.5) + (outline.length > 13 ? 2 : 0);
  const double side = d.Chance(0.5) ? 1 : -1;
  const char* right_left = side > 0 ? "right" : "left";

  Course c;
  c.Straight(van ? d.Uniform(6, 10) : d.Uniform(8, 14));
  std::string shape;
  // The four shapes are equally likely. Each ends at a heading of 0, 90 or 180 degrees either way,
  // so the bay stands square to the stage's axes.
  const int kind = d.Pick(4);
  if (kind == 0) {
    c.Arc(radius, 90 * side);
    shape = std::string("a ") + right_left + " turn";
  } else if (kind == 1) {
    const double angle = d.Uniform(35, 50);
    c.Arc(radius, angle * side);
    c.Straight(d.Uniform(3, 8));
    // Turning back by the same angle restores the start's heading, so the S shifts the truck
    // sideways without turning it.
    c.Arc(radius, -angle * side);
    shape = std::string("an S to the ") + right_left;
  } else if (kind == 2) {
    c.Arc(radius, 90 * side);
    c.Straight(d.Uniform(2, 6));
    c.Arc(radius, 90 * side);
    shape = std::string("a U-turn to the ") + right_left;
  } else {
    c.Arc(radius, 90 * side);
    c.Straight(d.Uniform(4, 10));
    c.Arc(radius, -90 * side);
    shape = std::string("two turns, ") + right_left + " then back";
  }
  c.Straight(van ? d.Uniform(5, 9) : d.Uniform(7, 12));
  // The bay straight ahead of the last stretch; the line ends short of its mouth.
  const Point mouth = c.at;
  const Point facing = Dir(c.heading);
  // The bay's near edge lies 1 m past the mouth, so its centre is half its length beyond that.
  const Point bay_centre = Add(mouth, facing, bay_l / 2 + 1);
  // Replaces the point the last straight marked at the mouth, so the driving line stops half a
  // metre before it.
  c.line.back() = Add(mouth, facing, -0.5);
  // Carries the centreline through the bay, so the swept way covers the parked truck too.
  // CourseEnd counts these points back off, which holds only once they are added.
  for (double k = 1; k <= bay_l; k += 1) c.centre.push_back(Add(mouth, facing, k));

  // Takes a copy of the centreline with the bay's points. The clearance is 0 until it is set
  // below, before the first Place.
  Build b{shapes, c.centre, 0, {}, {}};
  const std::vector<Point> track = TrailerTrack(c.centre, trailer);
  // The trailer's track outside the bay: inside it the bay's own lining keeps its distance.
  for (const Point& p : track)
    if (RectDistance(GroundRect{static_cast<float>(bay_centre.x), static_cast<float>(bay_centre.z), static_cast<float>(c.heading * kRad),
                                static_cast<float>(bay_w / 2), static_cast<float>(bay_l / 2 + 3)},
                     p) > 0)
      b.swept.push_back(p);
  // At tier 3 a draw of 2.1 m leaves a margin of 1.5 m.
  const double margin = d.Uniform(1.7, 2.5) - 0.2 * tier;
  b.clearance = outline.width / 2 + margin;

  // The bay's lining first (it is what the level asks), exempt from the clearance: it stands by the
  // bay's sides, behind its end and at its mouth.
  const Point across = Dir(c.heading + 90);
  std::string lining;
  const double gap = d.Uniform(0.4, 0.8);
  // Bay coordinates: lateral is metres to the right of its axis, along is metres towards its far
  // end.
  const auto beside = [&](double lateral, double along) { return Add(Add(bay_centre, across, lateral), facing, along); };
  if (van && !props.cars.empty()) {
    for (double s : {-1.0, 1.0}) {
      const Point p = beside(s * (bay_w / 2 + gap + 0.9), d.Uniform(-0.8, 0.8));
      b.Place(props.cars[static_cast<size_t>(d.Pick(static_cast<int>(props.cars.size())))], p.x, p.z, c.heading + (d.Chance(0.5) ? 180 : 0), std::nullopt, true);
    }
    lining = "parked cars";
  } else if (!props.containers.empty() && (!van || d.Chance(0.5))) {
    // A bay over 13 m takes two containers a side, 3.2 m before and behind its middle; a shorter
    // one takes one.
    const int count = bay_l > 13 ? 2 : 1;
    for (double s : {-1.0, 1.0})
      for (int k = 0; k < count; ++k) {
        const double along = count == 1 ? 0 : (k == 0 ? -3.2 : 3.2);
        const Point p = beside(s * (bay_w / 2 + gap + 1.22), along);
        b.Place(props.containers[static_cast<size_t>(d.Pick(static_cast<int>(props.containers.size())))], p.x, p.z, c.heading, std::nullopt, true);
      }
    lining = "containers";
  } else if (!props.walls.empty()) {
    for (double s : {-1.0, 1.0}) {
      const Point p = beside(s * (bay_w / 2 + gap + 0.3), 0);
      b.Place(props.walls.front(), p.x, p.z, c.heading, std::array<double, 3>{0.6, 2, bay_l}, true);
    }
    lining = Material(props.walls.front()) + " walls";
  } else if (!props.stacks.empty()) {
    for (double s : {-1.0, 1.0})
      for (double along : {-bay_l / 4, bay_l / 4}) {
        const Point p = beside(s * (bay_w / 2 + gap + 1.3), along);
        b.Place(props.stacks.front(), p.x, p.z, c.heading, std::nullopt, true);
      }
    lining = "crate stacks";
  } else {
    why = "the stage's palette has nothing to line a bay with";
    return std::nullopt;
  }
  {
    // The end stop stands 1 m behind the bay. A wall there is 3 m wider than the bay, so a 4 m bay
    // gets 7 m of wall.
    const Point back = beside(0, bay_l / 2 + 1);
    if (!props.walls.empty())
      b.Place(props.walls.front(), back.x, back.z, c.heading + 90, std::array<double, 3>{0.6, 2, Round1(bay_w + 3)}, true);
    else if (!props.barriers.empty())
      for (double s : {-1.0, 1.0}) {
        const Point p = Add(back, across, s * 1.6);
        b.Place(props.barriers.front(), p.x, p.z, c.heading, std::nullopt, true);
      }
  }
  // Cones at the mouth only where the truck's way into the bay, the trailer's swing too, passes them
  // with room to spare.
  bool mouth_cones = !props.cones.empty() && d.Chance(0.4 + 0.15 * tier);
  // The cones are placed exempt, so this is their clearance test, with a smaller allowance than
  // other props get. It reads the first cone and may be called just when the stage has one; the
  // short-circuit on mouth_cones below sees to that.
  const auto clear_of_way = [&](Point p) {
    PlacedPart cone;
    cone.template_key = props.cones.front();
    cone.x = p.x, cone.z = p.z;
    const auto rect = shapes.Footprint(cone);
    for (const std::vector<Point>* way : {static_cast<const std::vector<Point>*>(&c.centre), &track})
      for (const Point& s : *way)
        if (rect && RectDistance(*rect, s) < outline.width / 2 + 0.6) return false;
    return true;
  };
  const Point cone_left = beside(-(bay_w / 2 + 0.4), -bay_l / 2 - 1.2), cone_right = beside(bay_w / 2 + 0.4, -bay_l / 2 - 1.2);
  // Both cones or neither: one blocked side drops the pair.
  mouth_cones = mouth_cones && clear_of_way(cone_left) && clear_of_way(cone_right);
  if (mouth_cones)
    for (const Point& p : {cone_left, cone_right}) b.Place(props.cones.front(), p.x, p.z, 0, std::nullopt, true);

  // The index of the first point inside the bay. With a 15.5 m bay, 15 points were added past the
  // mouth and the last 15 are counted off.
  const size_t course_end = CourseEnd(c, bay_l);
  // Inside each turn a block the way goes round: a wall block or a square of containers.
  std::string block;
  for (size_t k = 0; k < c.corners.size(); ++k) {
    // The radius left free at the turn's centre once the clearance is taken off, with 1.5 m more
    // for a trailer.
    const double inner = c.corner_radius[k] - b.clearance - (van ? 0 : 1.5);
    // A square fits a circle when its half side is the radius over root 2. A radius of 13 m with
    // 3.25 m of clearance and a trailer leaves 8.25 m, so half is 5.83 - 0.5 = 5.33 m. Turns with
    // less than 1.5 m to spare get no block.
    const double half = std::min(6.0, inner / std::sqrt(2.0)) - 0.5;
    if (half < 1.5) continue;
    const Point at = c.corners[k];
    if (!props.walls.empty()) {
      // Shrinks the block by a metre a side on each try until Place takes it; each try draws a
      // wall again.
      for (double h = half; h >= 1.5; h -= 0.5)
        if (b.Place(props.walls[static_cast<size_t>(d.Pick(static_cast<int>(props.walls.size())))], at.x, at.z, c.heading, std::array<double, 3>{2 * h, 3, 2 * h})) {
          block = Material(b.parts.back().template_key) + " block";
          break;
        }
    } else if (!props.containers.empty()) {
      int placed = 0;
      for (double dx : {-1.4, 1.4})
        placed += b.Place(props.containers[static_cast<size_t>(d.Pick(static_cast<int>(props.containers.size())))], at.x + dx, at.z, 0);
      if (placed) block = "container stack";
    }
  }

  // An S goes round something: a block on the start's line beyond the S, which the way leaves.
  if (kind == 1) {
    // The S ends beside the line it started on, so x = 0 is free there; the block stands 2 to 6 m
    // before the bay begins.
    const Point at = {0, c.centre[CourseEnd(c, bay_l)].z - d.Uniform(2, 6)};
    for (double h = 5; h >= 1.5; h -= 0.5) {
      const std::string key = !props.walls.empty() ? props.walls.front() : !props.containers.empty() ? props.containers.front() : "";
      if (key.empty()) break;
      const bool wall = !props.walls.empty();
      if (b.Place(key, at.x, at.z, 0, wall ? std::optional<std::array<double, 3>>(std::array<double, 3>{2 * h, 3, 2 * h}) : std::nullopt)) {
        block = wall ? Material(key) + " block" : "container";
        break;
      }
      // A container has no size to shrink, so it gets a single try.
      if (!wall) break;
    }
  }

  // The way's sides: rows of the stage's props along stretches of it, beyond the clearance.
  std::vector<std::string> row_props = props.containers;
  if (!props.stacks.empty()) row_props.push_back(props.stacks.front());
  if (!props.barrels.empty()) row_props.push_back(props.barrels.front());
  if (!props.barriers.empty()) row_props.push_back(props.barriers.front());
  // Cones line the way just when the stage has nothing bigger for it.
  if (row_props.empty() && !props.cones.empty()) row_props.push_back(props.cones.front());
  int row_parts = 0;
  const double stretch = 10;
  // Stretches of ten centreline points, starting 4 past the start and stopping before the bay.
  for (size_t from = 4; from + 4 < course_end; from += static_cast<size_t>(stretch)) {
    for (double s : {-1.0, 1.0}) {
      // The chance is drawn before the list is looked at, so it costs a draw even when there is
      // nothing to place.
      if (!d.Chance(0.6) || row_props.empty()) continue;
      const std::string key = row_props[static_cast<size_t>(d.Pick(static_cast<int>(row_props.size())))];
      const PartShape& shape_of = shapes.Of(key);
      // A part 6 m long repeats every 6.6 m, two to a stretch; one of 1 m repeats every 3 m, three
      // to a stretch.
      const double spacing = std::max(shape_of.size_z + 0.6, 3.0);
      // Puts the prop's near side outside the clearance. Where the way bends back towards it,
      // Place refuses the part and the row has a gap.
      const double offset = b.clearance + shape_of.size_x / 2 + d.Uniform(0.2, 1.5);
      for (double k = 0; k + 1 < stretch; k += spacing) {
        const size_t i = std::min(course_end - 1, from + static_cast<size_t>(k));
        const Point p = c.centre[i], q = c.centre[std::min(course_end - 1, i + 1)];
        const double heading = std::atan2(q.x - p.x, q.z - p.z) / kRad;
        const Point at = Add(p, Dir(heading + 90), s * offset);
        row_parts += b.Place(key, at.x, at.z, heading);
      }
    }
  }

  // A few coins along the way (each 10), never in the bay.
  for (double share : {0.3, 0.6}) {
    // Both shares are under 1, so the coins fall before the bay. They are exempt because they are
    // meant to lie on the way.
    const size_t i = static_cast<size_t>(share * static_cast<double>(course_end));
    const Point p = c.centre[i], q = c.centre[i + 1];
    if (!props.coins.empty()) b.Place(props.coins.front(), p.x, p.z, std::atan2(q.x - p.x, q.z - p.z) / kRad, std::nullopt, true, PartGroup::coins);
  }

  // Centred on the stage, the air walls 3 m round everything.
  double min_x = 1e9, max_x = -1e9, min_z = 1e9, max_z = -1e9;
  const auto grow = [&](Point p, double r) {
    min_x = std::min(min_x, p.x - r), max_x = std::max(max_x, p.x + r), min_z = std::min(min_z, p.z - r), max_z = std::max(max_z, p.z + r);
  };
  for (const Point& p : c.centre) grow(p, b.clearance);
  for (const Point& p : track) grow(p, b.clearance);
  // Leaves room for the truck's body, which reaches back from the start.
  grow(Add({0, 0}, {0, -1}, outline.length), outline.width);
  for (const GroundRect& r : b.solids) grow({r.x, r.z}, std::max(r.half_width, r.half_length));
  // Whole metres, so the tenths of each position, and with them the gaps already checked, survive
  // the shift. An extent of -5 to 22 m shifts by -9, to -14 to 13.
  const double shift_x = -std::round((min_x + max_x) / 2), shift_z = -std::round((min_z + max_z) / 2);
  // That extent is 27 m wide, so half of it rounds up to 14 and the air walls stand at 17 m; the 3
  // m also take up what the shift's rounding leaves off centre.
  const double half_x = std::ceil((max_x - min_x) / 2) + 3, half_z = std::ceil((max_z - min_z) / 2) + 3;
  if (half_x > kStageHalfSize - 1 || half_z > kStageHalfSize - 1) {
    why = "the course does not fit the stage";
    return std::nullopt;
  }

  GeneratedLayout out;
  LevelDocument& level = out.level;
  // Starts from the stage's own level so that whatever is not set below carries over from it.
  level = stage.base;
  level.number = number;
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d", number);
  level.record.level_name = name;
  level.record.elements_prefabs = level.elements_name = std::string(name) + "_elements";
  level.record.truck_name = truck;
  // The skin is the truck's name after its first underscore: "truck_van" gives "van".
  level.record.skin_name = truck.substr(truck.find('_') + 1);
  level.record.level_type = "normal";
  level.record.level_time = van ? "70" : outline.length > 13 ? "140" : "110";
  level.record.player_health = tier >= 3 ? "2" : "3";
  level.record.follow_rotate_y = kind == 2 ? (side > 0 ? "135" : "-135") : kind == 0 ? (side > 0 ? "45" : "-45") : "0";
  level.record.truck_rotate_y = "0";
  level.required_share = 0.9;
  // The course began at the origin heading 0, so the shift itself is the start.
  level.start = {shift_x, shift_z, 0};
  level.finish = {{Round1(bay_centre.x + shift_x), Round1(bay_centre.z + shift_z), NormalizedYaw(std::round(c.heading))}, bay_w, bay_l};
  level.parts.clear();
  for (PlacedPart p : b.parts) {
    p.x = Round1(p.x + shift_x), p.z = Round1(p.z + shift_z);
    level.parts.push_back(p);
  }
  // Obstacles before coins, as the files hold them.
  std::stable_partition(level.parts.begin(), level.parts.end(), [](const PlacedPart& p) { return p.group == PartGroup::obstacles; });
  const auto wall = [](const char* name, double x, double z, double sx, double sz) {
    PlacedPart p;
    p.template_key = "templates/level_parts/air_wall.json";
    p.name = name;
    p.x = x, p.z = z;
    p.scale = std::array<double, 3>{sx, 1, sz};
    return p;
  };
  // The centres lie half a metre beyond the bounds because the walls are scaled to 1 across. The
  // extra 2 m of length closes the corners.
  level.bounds = {wall("west", -half_x - 0.5, 0, 1, 2 * half_z + 2), wall("east", half_x + 0.5, 0, 1, 2 * half_z + 2),
                  wall("south", 0, -half_z - 0.5, 2 * half_x + 2, 1), wall("north", 0, half_z + 0.5, 2 * half_x + 2, 1)};
  for (const Point& p : c.line) out.line.push_back({Round1(p.x + shift_x), Round1(p.z + shift_z)});

  // The last gate: the workshop's own checks run on the finished level, and the first problem
  // becomes why.
  const std::vector<std::string> problems = LevelProblems(level, shapes);
  if (!problems.empty()) {
    why = problems.front();
    return std::nullopt;
  }
  char size[48];
  // %g drops trailing zeros, so 4.4 and 15 read "(4.4 x 15)".
  std::snprintf(size, sizeof size, " (%g x %g)", bay_w, bay_l);
  out.course = shape;
  const bool vowel = !block.empty() && std::string("aeiou").find(block[0]) != std::string::npos;
  out.description = shape + (block.empty() ? "" : (vowel ? " round an " : " round a ") + block) + (row_parts ? ", the way lined" : "") + ", into a bay between " +
                    lining + (mouth_cones ? " through a mouth of cones" : "") + size;
  return out;
}
