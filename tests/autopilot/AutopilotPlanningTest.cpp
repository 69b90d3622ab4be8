// The autopilot's picture of a level and its planning: the solids' grid and distances, the kinematic
// truck, the truck's measured shape against the real one, the finish share, and the search on small
// hand-made yards.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/OccupancyGrid.h"
#include "autopilot/ParkingGoal.h"
#include "autopilot/PathPlanner.h"
#include "autopilot/TruckModel.h"
#include "autopilot/TruckShape.h"
#include "engine/core/Transform.h"
#include "tests/modules/TruckCourse.h"

namespace {
constexpr float kPi = 3.14159265f;

// A van-sized truck without a trailer: 3.8 m between axles, 6.4 × 2.2 m.
TruckShape Van() {
  TruckShape s;
  s.front_axle = 2.1f;
  s.rear_axle = -1.7f;
  s.tractor = {3.2f, -3.2f, 1.1f};
  return s;
}

// A semi: tractor and a trailer on a king pin at the tractor's rear axle.
TruckShape Semi() {
  TruckShape s;
  s.front_axle = 1.8f;
  s.rear_axle = -1.6f;
  s.hitch = -1.6f;
  s.has_trailer = true;
  s.king_pin = 3.0f;
  s.trailer_axle = -3.0f;
  s.tractor = {2.6f, -2.4f, 1.2f};
  s.trailer = {3.4f, -5.4f, 1.2f};
  return s;
}

TEST(AutopilotGrid, DistancesAreToTheNearestMarkedCellAndOutsideIsSolid) {
  OccupancyGrid grid(-10, -10, 10, 10);
  // A 4 × 2 m box turned 30 degrees, centred at (2, 1).
  grid.MarkRect(2, 1, 30 * kPi / 180, 1.0f, 2.0f);
  grid.ComputeDistances();
  EXPECT_TRUE(grid.Marked(2, 1));
  // Along the box's own axis (heading 30 degrees): inside up to 2 m out, free beyond.
  EXPECT_TRUE(grid.Marked(2 + std::sin(kPi / 6) * 1.9f, 1 + std::cos(kPi / 6) * 1.9f));
  EXPECT_FALSE(grid.Marked(2 + std::sin(kPi / 6) * 2.3f, 1 + std::cos(kPi / 6) * 2.3f));
  // Across it (to its right, heading + 90): half width 1 m.
  EXPECT_TRUE(grid.Marked(2 + std::cos(kPi / 6) * 0.9f, 1 - std::sin(kPi / 6) * 0.9f));
  EXPECT_FALSE(grid.Marked(2 + std::cos(kPi / 6) * 1.3f, 1 - std::sin(kPi / 6) * 1.3f));
  // The distance field against a brute-force search over the marked cells.
  for (auto [x, z] : {std::pair{-6.0f, -7.0f}, {8.5f, 9.0f}, {2.0f, 5.0f}, {-1.0f, 1.0f}}) {
    float nearest = 1e9f;
    for (int j = 0; j < grid.rows(); ++j)
      for (int i = 0; i < grid.columns(); ++i) {
        const float cx = grid.min_x() + (i + 0.5f) * OccupancyGrid::kCell, cz = grid.min_z() + (j + 0.5f) * OccupancyGrid::kCell;
        if (grid.Marked(cx, cz)) nearest = std::min(nearest, std::hypot(cx - x, cz - z));
      }
    const float cx = grid.min_x() + (std::floor((x - grid.min_x()) / OccupancyGrid::kCell) + 0.5f) * OccupancyGrid::kCell;
    const float cz = grid.min_z() + (std::floor((z - grid.min_z()) / OccupancyGrid::kCell) + 0.5f) * OccupancyGrid::kCell;
    float from_centre = 1e9f;
    for (int j = 0; j < grid.rows(); ++j)
      for (int i = 0; i < grid.columns(); ++i) {
        const float mx = grid.min_x() + (i + 0.5f) * OccupancyGrid::kCell, mz = grid.min_z() + (j + 0.5f) * OccupancyGrid::kCell;
        if (grid.Marked(mx, mz)) from_centre = std::min(from_centre, std::hypot(mx - cx, mz - cz));
      }
    EXPECT_NEAR(grid.Distance(x, z), from_centre, 1e-3f) << x << ", " << z;
    EXPECT_NEAR(grid.Distance(x, z), nearest, OccupancyGrid::kCell) << x << ", " << z;
  }
  EXPECT_EQ(grid.Distance(10.5f, 0), 0.0f) << "outside the grid is solid";
}

TEST(AutopilotModel, ArcsCloseTheirCircleAndTrailersSettleForwardAndFoldInReverse) {
  const TruckModel van(Van());
  const float steer = 30 * kPi / 180;
  const float radius = van.shape().wheelbase() / std::tan(steer);
  TruckPose start;
  const TruckPose quarter = van.Move(start, steer, radius * kPi / 2);
  EXPECT_NEAR(quarter.x, radius, 0.02f) << "a right turn (positive steer) turns towards +X";
  EXPECT_NEAR(quarter.z, radius, 0.02f);
  EXPECT_NEAR(quarter.yaw, kPi / 2, 1e-3f);
  const TruckPose back = van.Move(quarter, steer, -radius * kPi / 2);
  EXPECT_NEAR(back.x, 0, 0.02f) << "reversing retraces the arc";
  EXPECT_NEAR(back.z, 0, 0.02f);

  const TruckModel semi(Semi());
  TruckPose folded;
  folded.trailer_yaw = -0.3f;
  const TruckPose pulled = semi.Move(folded, 0, 20);
  EXPECT_LT(std::fabs(semi.HitchAngle(pulled)), 0.02f) << "pulled straight, the trailer comes in line";
  const TruckPose pushed = semi.Move(folded, 0, -4);
  EXPECT_GT(std::fabs(semi.HitchAngle(pushed)), 0.45f) << "pushed straight, the fold grows";
  // Held in a steady turn, the trailer settles at the hitch angle of that turn: sin(hitch) = L2 / R.
  const TruckPose circling = semi.Move(TruckPose{}, steer * 0.5f, 60);
  const float turn_radius = semi.shape().wheelbase() / std::tan(steer * 0.5f);
  EXPECT_NEAR(std::sin(semi.HitchAngle(circling)), semi.shape().trailer_length() / turn_radius, 0.02f);
}

// The measured shape of the real semi on the test course: its footprints fall on its corner points.
TEST(AutopilotModel, TheMeasuredTruckCoversItsOwnCornersWhereverItStands) {
  test::TruckCourse course("truck_semi", false);
  engine::GameObject* truck = course.truck();
  const TruckModel model(TruckShape::Measure(truck));
  EXPECT_TRUE(model.shape().has_trailer);
  EXPECT_GT(model.shape().wheelbase(), 2.5f);
  EXPECT_GT(model.shape().trailer_length(), 4.0f);
  const std::vector<GroundRect> rects = model.Footprints(model.Read(truck));
  ASSERT_EQ(rects.size(), 2u);
  const char* parts[] = {"truck", "trailer"};
  for (int k = 0; k < 2; ++k) {
    engine::Transform* corners = course.info()->GetPoint(parts[k])->Find("point");
    for (const char* name : {"front_l", "front_r", "back_l", "back_r"}) {
      const engine::Vector3 c = corners->Find(name)->position();
      const GroundRect& r = rects[k];
      const float dx = c.x - r.x, dz = c.z - r.z, s = std::sin(r.yaw), co = std::cos(r.yaw);
      EXPECT_NEAR(std::fabs(dx * co - dz * s), r.half_width, 0.05f) << parts[k] << " " << name;
      EXPECT_NEAR(std::fabs(dx * s + dz * co), r.half_length, 0.05f) << parts[k] << " " << name;
    }
  }
  EXPECT_THROW(TruckShape::Measure(course.part("truck")), std::runtime_error) << "a part is no truck";
}

TEST(AutopilotGoal, TheShareCountsTheSamplePointsOverTheArea) {
  // A 4 × 10 m bay facing +X.
  const ParkingGoal goal({{5, 0, kPi / 2, 2.0f, 5.0f}}, 0.9f);
  struct Case {
    GroundRect part;
    float share;
  } cases[] = {
      {{5, 0, kPi / 2, 1.0f, 3.0f}, 1.0f},       // inside, along the bay
      {{5, 0, -kPi / 2, 1.0f, 3.0f}, 1.0f},      // inside, facing the other way
      {{2, 0, kPi / 2, 1.0f, 3.0f}, 0.8f},       // a metre out of the bay's near end: 16 rows of 20 in
      {{5, 0, 0, 1.0f, 3.0f}, 0.6f},             // across the bay (4 m of its 6 m): 12 rows in
      {{-5, 0, kPi / 2, 1.0f, 3.0f}, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(goal.Share({c.part}), c.share, 1e-3f) << c.part.x << " " << c.part.yaw;
  EXPECT_NEAR(goal.Share({cases[0].part, cases[4].part}), 0.5f, 1e-3f) << "every part counts";
  // The planner's test stops counting once the count decides it: it must answer as the share does,
  // at and either side of each share's own value.
  for (const Case& c : cases)
    for (const std::vector<GroundRect>& parts : {std::vector<GroundRect>{c.part}, std::vector<GroundRect>{c.part, cases[2].part}}) {
      const float share = goal.Share(parts);
      for (float wanted : {0.0f, std::nextafter(share, -1.0f), share, std::nextafter(share, 2.0f), 0.5f, 0.97f, 1.0f})
        EXPECT_EQ(goal.Covers(parts, wanted), share >= wanted) << c.part.x << " " << parts.size() << " " << wanted;
    }
}

// A walled yard 30 × 30 m with a wall across its middle; the bay lies beyond the wall's far end.
struct Yard {
  OccupancyGrid grid{-16, -16, 16, 16};
  ParkingGoal goal;
  explicit Yard(bool sealed)
      : goal({{8, 8, 0, 1.6f, 4.0f}}, 0.9f) {
    grid.MarkRect(0, -15.5f, 0, 16, 0.5f);
    grid.MarkRect(0, 15.5f, 0, 16, 0.5f);
    grid.MarkRect(-15.5f, 0, 0, 0.5f, 16);
    grid.MarkRect(15.5f, 0, 0, 0.5f, 16);
    grid.MarkRect(2, -3, 0, 0.5f, 9);  // the wall: x 1.5..2.5, z -12..6
    if (sealed) {
      grid.MarkRect(8, 2.5f, 0, 4, 0.5f);
      grid.MarkRect(8, 13.5f, 0, 4, 0.5f);
      grid.MarkRect(4.5f, 8, 0, 0.5f, 6);
      grid.MarkRect(11.5f, 8, 0, 0.5f, 6);
    }
    grid.ComputeDistances();
  }
};

TEST(AutopilotPlanner, AWayRoundTheWallEndsInTheBayAndTouchesNothing) {
  Yard yard(false);
  const TruckModel van(Van());
  const PathPlanner planner(van, yard.grid, yard.goal);
  TruckPose start;
  start.x = -8;
  start.z = -10;
  const PlannedPath path = planner.Plan(start, 1);
  ASSERT_TRUE(path.found);
  ASSERT_GT(path.points.size(), 100u);
  bool round_the_end = false;
  for (const PathPoint& p : path.points) {
    EXPECT_GE(planner.Clearance(p.pose), 0.0f) << "at " << p.pose.x << ", " << p.pose.z;
    round_the_end |= p.pose.z > 6 && std::fabs(p.pose.x - 2) < 1;
  }
  EXPECT_TRUE(round_the_end) << "the wall is passed at its end";
  EXPECT_GE(yard.goal.Share(van.Footprints(path.points.back().pose)), 0.9f);
  // The plan is a chain of the model's own moves, each point following from the one before, but for
  // one join: where the search meets the straight line into the bay.
  int joins = 0;
  for (size_t i = 1; i < path.points.size(); ++i) {
    const PathPoint& a = path.points[i - 1];
    const TruckPose next = van.Move(a.pose, a.steer, a.direction * 0.1f);
    joins += std::hypot(next.x - path.points[i].pose.x, next.z - path.points[i].pose.z) > 0.02f;
  }
  EXPECT_LE(joins, 1);
}

TEST(AutopilotPlanner, ABayWalledInAllRoundIsReportedUnreachable) {
  Yard yard(true);
  const TruckModel van(Van());
  const PathPlanner planner(van, yard.grid, yard.goal);
  TruckPose start;
  start.x = -8;
  start.z = -10;
  const PlannedPath path = planner.Plan(start, 1);
  EXPECT_FALSE(path.found);
  EXPECT_TRUE(path.points.empty());
  EXPECT_LT(path.seconds, 5.0);
}
}  // namespace
