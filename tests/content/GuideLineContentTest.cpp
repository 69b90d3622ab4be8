// The shipped guide lines against the game's own physics: every truck driven from rest at parking
// speed with the wheel held, each drawn line must lie on the path its origin then really takes, over
// the line's whole length. Steerings and hitch angles between the lines' grid points are driven too,
// so the blend between recorded shapes is held to the same bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/content/LinePathProbe.h"

namespace {
using engine::Vector3;

constexpr float kTolerance = 0.25f;  // metres, at every drawn point
constexpr float kHeadLength = 8, kTailLength = 10;

float Length(const std::vector<Vector3>& line) {
  float sum = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) sum += Vector3::Distance(line[i], line[i + 1]);
  return sum;
}

void ExpectOnThePath(const test::LinePathRun& run, float length) {
  SCOPED_TRACE(run.truck + (run.head ? " head" : " tail") + " steering " + std::to_string(run.steer_deg) + " hitch " +
               std::to_string(run.hitch_deg));
  test::LinePathRun longer = run;
  longer.length = length + 2;  // past the line's end, so its last point has the path to lie on
  const test::LinePath path = test::DriveLinePath(longer);
  ASSERT_EQ(path.drawn.size(), 24u);
  float worst = 0;
  size_t worst_at = 0;
  for (size_t i = 0; i < path.drawn.size(); ++i) {
    const float d = test::DistanceToPath(path.drawn[i], path.origin_path);
    if (d > worst) worst = d, worst_at = i;
  }
  const float end = test::DistanceToPath(path.drawn.back(), path.origin_path);
  std::printf("  %-10s %s steering %6.1f hitch %6.1f (at start %6.1f): worst %.2f m at point %zu, end %.2f m, %.2f m/s\n",
              run.truck.c_str(), run.head ? "head" : "tail", run.steer_deg, run.hitch_deg, path.start_hitch, worst, worst_at,
              end, path.mean_speed);
  EXPECT_LE(worst, kTolerance) << "drawn point " << worst_at << " is off the driven path";
  EXPECT_NEAR(Length(path.drawn), length, 0.05f * length) << "the line reaches its whole length";
  EXPECT_LT(Vector3::Distance(path.drawn.front(), path.origin_path.front()), 0.05f) << "starts at its origin";
}

// Steerings as shares of each gear's lock, two of them between the lines' grid points.
constexpr float kSteerings[] = {-1.0f, -0.6f, 0.0f, 0.35f, 1.0f};
constexpr float kHitches[] = {-22.0f, 0.0f, 33.0f};

class GuideLine : public testing::TestWithParam<const char*> {};

TEST_P(GuideLine, TheHeadLineIsThePathTheTruckDrives) {
  for (float s : kSteerings) ExpectOnThePath({GetParam(), true, 40 * s, 0}, kHeadLength);
}

TEST_P(GuideLine, TheTailLineIsThePathItsPartReversesAlong) {
  const bool trailer = std::string(GetParam()) != "truck_van";
  for (float h : trailer ? std::vector<float>(std::begin(kHitches), std::end(kHitches)) : std::vector<float>{0})
    for (float s : kSteerings) ExpectOnThePath({GetParam(), false, 30 * s, h}, kTailLength);
}

INSTANTIATE_TEST_SUITE_P(EveryTruck, GuideLine, testing::Values("truck_van", "truck_semi", "truck_long"));
}  // namespace
