// Driving the catalogue trucks on the test course with real Bullet, headless, through the course
// driver: the keys' axes become a throttle ramp in "set_motor_steering", brakes follow the throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/modules/ParkingDriver.h"
#include "tests/modules/TruckCourse.h"

namespace {
using test::TruckCourse;

// Speed along the tractor's heading, metres per second (negative backwards).
float ForwardSpeed(TruckCourse& c) {
  TruckControler* t = c.tractor();
  return engine::Vector3::Dot(t->rigid_body->velocity(), t->transform()->forward());
}
// Measured from +Z towards +X, so a right turn from the start heading is positive. The result lies
// between -180 and 180 and jumps there, so it suits turns that stop well before half a circle.
float Yaw(engine::GameObject* part) {
  const engine::Vector3 f = part->transform()->forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(Driving, FullThrottleReachesAndHoldsTheCapInDriveAndInReverse) {
  struct Case {
    const char* truck;
    float vertical, cap;
  };
  const Case cases[] = {{"truck_van", 1, 7.0f}, {"truck_semi", 1, 6.5f}, {"truck_long", 1, 6.0f},
                        {"truck_van", -1, 4.5f}, {"truck_semi", -1, 4.0f}, {"truck_long", -1, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.truck) + (c.vertical > 0 ? " drive" : " reverse"));
    TruckCourse course(c.truck);
    course.Keys(c.vertical);
    const float z0 = course.part("truck")->transform()->position().z;
    float reached = -1;
    for (int f = 0; f < 600 && reached < 0; ++f) {
      course.engine->StepFrame();
      if (std::fabs(ForwardSpeed(course)) >= 0.97f * c.cap) reached = f / 60.0f;
    }
    ASSERT_GE(reached, 0) << "never came within 3 % of the cap";
    float lo = 1e9f, hi = 0;
    for (int f = 0; f < 120; ++f) {
      course.engine->StepFrame();
      const float v = std::fabs(ForwardSpeed(course));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    std::printf("  %s %s: 97 %% of %.1f m/s after %.2f s, then %.3f..%.3f m/s\n", c.truck, c.vertical > 0 ? "drive" : "reverse",
                c.cap, reached, lo, hi);
    EXPECT_GT(lo, 0.95f * c.cap);
    EXPECT_LT(hi, 1.02f * c.cap);
    const float moved = course.part("truck")->transform()->position().z - z0;
    EXPECT_GT(moved * c.vertical, 5) << "moves the way the gear says";
    EXPECT_LT(std::fabs(course.part("truck")->transform()->position().x), 0.5f) << "runs straight";
  }
}

TEST(Driving, LettingGoBrakesToAStopWithinATruckLength) {
  struct Case {
    const char* truck;
    float length;  // metres, bumper to bumper
  };
  for (const Case& c : {Case{"truck_van", 6.4f}, Case{"truck_semi", 11.3f}, Case{"truck_long", 14.1f}}) {
    SCOPED_TRACE(c.truck);
    TruckCourse course(c.truck);
    course.Keys(1);
    // Long enough to bring the truck up to speed, so the braking distance is measured from a fast
    // run.
    course.Run(9);
    const float v0 = ForwardSpeed(course);
    const float z0 = course.part("truck")->transform()->position().z;
    course.Keys(0);
    float stopped = -1;
    for (int f = 0; f < 600 && stopped < 0; ++f) {
      course.engine->StepFrame();
      if (std::fabs(ForwardSpeed(course)) < 0.05f) stopped = f / 60.0f;
    }
    const float distance = course.part("truck")->transform()->position().z - z0;
    std::printf("  %s: from %.2f m/s stopped in %.2f m, %.2f s\n", c.truck, v0, distance, stopped);
    ASSERT_GE(stopped, 0);
    EXPECT_LT(distance, c.length);
    // One more second under released keys, which would reveal a truck that creeps on or rolls back
    // after touching zero.
    course.Run(1);
    EXPECT_LT(std::fabs(ForwardSpeed(course)), 0.05f) << "stays stopped on the brakes";
  }
}

TEST(Driving, PositiveSteeringTurnsRight) {
  TruckCourse course("truck_van");
  course.Keys(1, 1);
  course.Run(3);
  const float yaw = Yaw(course.part("truck"));
  std::printf("  truck_van full right for 3 s: yaw %.1f degrees\n", yaw);
  EXPECT_GT(yaw, 30);
  EXPECT_GT(course.part("truck")->transform()->position().x, 1);
}

// Who drives the turn below: the course's key driver, whose every held key is the full throttle
// ramp, or a thumb holding parking speed.
struct Pace {
  const char* name;
  bool parking;
};

// A right-angle turn at full right lock, straight on for a distance, a turn in again until the
// trailer stands at 50 degrees, then reverse: the coupling limit ratchets in to 40.
void TurnStraightenAndReverse(const char* truck, Pace pace, float straight_metres) {
  SCOPED_TRACE(std::string(truck) + " " + pace.name);
  TruckCourse course(truck, !pace.parking);
  engine::HingeJoint* hinge = course.tractor()->hinge_joint.Get();
  test::ParkingDriver* thumb = pace.parking ? test::ParkingDriver::Start(course, true) : nullptr;
  const auto wheel = [&](float steering) {
    if (thumb) thumb->steering = steering;
    else course.Keys(1, steering);
  };
  if (thumb) thumb->Drive(true);
  else course.Keys(0.5f);
  course.Run(3);
  float widest = 0, slowest = 1e9f, fastest = 0;
  const auto step = [&] {
    course.engine->StepFrame();
    widest = std::max(widest, std::fabs(hinge->angle()));
    const float v = course.tractor()->rigid_body->velocity().Magnitude();
    slowest = std::min(slowest, v);
    fastest = std::max(fastest, v);
  };
  int frames = 0;
  wheel(1);
  while (Yaw(course.part("truck")) < 90 && frames < 6000) {
    step();
    ++frames;
  }
  ASSERT_LT(frames, 6000) << "the tractor never turned through 90 degrees";
  const float turn_seconds = frames / 60.0f;
  // Straight on again: the trailer comes back in line behind.
  wheel(0);
  const engine::Vector3 turned_at = course.part("truck")->transform()->position();
  for (int f = 0; f < 6000 && engine::Vector3::Distance(course.part("truck")->transform()->position(), turned_at) < straight_metres; ++f)
    step();
  const float trailing = std::fabs(hinge->angle());
  std::printf("  %s, %s: 90 degree turn in %.2f s at %.2f-%.2f m/s, widest hinge angle %.1f, %.1f after %.0f m straight\n",
              truck, pace.name, turn_seconds, slowest, fastest, widest, trailing, straight_metres);
  EXPECT_LT(widest, 80) << "stays well inside the 90 degree limit: no jack-knife";
  EXPECT_LT(trailing, 15);
  EXPECT_LE(hinge->limits.max, 90.0f);

  // Turn in again, then change to reverse with the trailer wider than 40 degrees.
  wheel(1);
  while (std::fabs(hinge->angle()) < 50 && frames < 12000) {
    course.engine->StepFrame();
    ++frames;
  }
  ASSERT_GE(std::fabs(hinge->angle()), 50);
  const float start = std::fabs(hinge->angle());
  if (thumb) {
    // A thumb lets go, waits for the truck to stop, changes gear and eases back with the wheel still
    // at the lock it turned in with. (With the wheel straight the show's straightening turns the
    // tractor at its weight with the wheel centred, and the limit is ±40 after 3.5-3.9 s.)
    thumb->Drive(false);
    for (int f = 0; f < 600 && course.tractor()->rigid_body->velocity().Magnitude() > 0.05f; ++f) course.engine->StepFrame();
    thumb->Gear(false);
    thumb->Drive(true);
  } else {
    course.Keys(-1, 0);
    course.engine->StepFrame();  // the driver changes gear in this frame's physics step
  }
  EXPECT_TRUE(course.tractor()->is_adapting);
  int ratchet = 0;
  float last_max = hinge->limits.max;
  bool only_closed = true;
  while (course.tractor()->is_adapting && ratchet < 900) {
    course.engine->StepFrame();
    only_closed = only_closed && hinge->limits.max <= last_max + 1e-4f;
    last_max = hinge->limits.max;
    ++ratchet;
  }
  std::printf("  %s, %s: reverse from %.1f degrees: limit at +-40 after %.2f s\n", truck, pace.name, start, ratchet / 60.0f);
  EXPECT_FALSE(course.tractor()->is_adapting);
  EXPECT_TRUE(only_closed) << "the limit only ever closes in";
  EXPECT_EQ(hinge->limits.max, 40);
  EXPECT_EQ(hinge->limits.min, -40);
  EXPECT_LT(std::fabs(hinge->angle()), 40.5f);
}

TEST(Driving, ATrailerFollowsThroughARightAngleAndTheReverseLimitRatchetsToForty) {
  // 4 s straight at the full ramp's 5 m/s is some 20 m; the same 20 m at parking speed.
  for (const char* truck : {"truck_semi", "truck_long"})
    for (Pace pace : {Pace{"full throttle ramp", false}, Pace{"parking speed", true}}) TurnStraightenAndReverse(truck, pace, 20);
}
}  // namespace
