// A trailer truck reversed as a player reverses it: from rest in a straight line with the trailer a
// few degrees off, the wheel pressed (full throttle after the controls' ramp) and either held
// centred or corrected now and then by a person's thumb, late by a reaction time. What the player
// must be able to do: hold the trailer in line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "engine/core/Clock.h"
#include "engine/physics/Rigidbody.h"
#include "modules/truck_control/TruckControlNames.h"
#include "runtime/WireCalls.h"
#include "tests/content/LinePathProbe.h"
#include "tests/modules/TruckCourse.h"

namespace {

// A thumb on the wheel in reverse: the throttle as the controls ramp it (0.7 to full over a second),
// the wheel at what it decided a reaction time ago. It decides every decide_s seconds to turn the
// wheel against the hitch angle it sees, by gain of the lock a degree, at most max_share of the lock.
struct Thumb {
  float gain = 0, max_share = 0, delay_s = 0.35f, decide_s = 0.3f;
};

class ReversingThumb : public engine::Component {
 public:
  test::TruckCourse* course = nullptr;
  Thumb thumb;

 protected:
  void FixedUpdate() override {
    const float dt = engine::Time::fixed_delta_time();
    t_ += dt;
    if (t_ >= next_decision_) {
      next_decision_ += thumb.decide_s;
      const float seen = test::Hitch(*course);
      decided_.push_back({t_ + thumb.delay_s, std::clamp(thumb.gain * seen, -thumb.max_share, thumb.max_share)});
    }
    while (!decided_.empty() && decided_.front().first <= t_) {
      steering_ = decided_.front().second;
      decided_.pop_front();
    }
    const float motor = std::min(1.0f, 0.7f + 0.3f * t_);
    Call(TruckControlNames::set_motor_steering, -motor, steering_);
  }

 private:
  float t_ = 0, next_decision_ = 0, steering_ = 0;
  std::deque<std::pair<float, float>> decided_;
};

struct Reverse {
  float worst = 0;    // the largest hitch angle, degrees
  float at_end = 0;   // the hitch angle at the end
  float reached = 0;  // seconds until it first passed 20 degrees, or the whole run
  float distance = 0;
};

Reverse Drive(const char* truck, float start_hitch, const Thumb& thumb, float seconds) {
  test::TruckCourse course(truck, false);
  test::ClearCourse(course);
  Call(TruckControlNames::set_pause_control, true);
  Call(TruckControlNames::set_drive, false);
  Call(TruckControlNames::set_control, true);
  Call(TruckControlNames::set_brake, true);
  test::Fold(course, start_hitch);
  course.engine->StepFrames(30);
  Call(TruckControlNames::set_brake, false);
  auto* driver = course.engine.world().CreateGameObject("thumb")->AddComponent<ReversingThumb>();
  driver->course = &course;
  driver->thumb = thumb;
  Reverse out;
  out.reached = seconds;
  const engine::Vector3 from = course.part("truck")->transform()->position();
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 1; i <= frames; ++i) {
    course.engine->StepFrame();
    const float h = test::Hitch(course);
    out.worst = std::max(out.worst, std::fabs(h));
    if (std::fabs(h) > 20 && out.reached == seconds) out.reached = static_cast<float>(i) / 60;
  }
  out.at_end = test::Hitch(course);
  out.distance = engine::Vector3::Distance(from, course.part("truck")->transform()->position());
  std::printf("  %-10s from %.0f, thumb %+.2f of the lock a degree: worst %.1f, end %.1f, past 20 at %.1f s, %.1f m\n",
              truck, start_hitch, thumb.gain, out.worst, out.at_end, out.reached, out.distance);
  return out;
}

class TrailerReverse : public testing::TestWithParam<const char*> {};

constexpr float kStart = 12, kSeconds = 10;

TEST_P(TrailerReverse, WithTheWheelCentredTheTrailerComesBackInLine) {
  const Reverse r = Drive(GetParam(), kStart, {}, kSeconds);
  EXPECT_LE(r.worst, kStart + 1) << "the fold grew";
  EXPECT_LE(std::fabs(r.at_end), 2) << "the trailer is not back in line";
  EXPECT_GT(r.distance, 30) << "the truck did not reverse at its pace";
}

TEST_P(TrailerReverse, SmallCorrectionsHoldItAndTheWrongOnesGiveTimeToNotice) {
  const Reverse right = Drive(GetParam(), kStart, {0.05f, 0.35f}, kSeconds);
  EXPECT_LE(right.worst, kStart + 1);
  EXPECT_LE(std::fabs(right.at_end), 2);
  // Turning the wheel the way a car would go: the fold may come, but not before a player sees it.
  const Reverse wrong = Drive(GetParam(), kStart, {-0.05f, 0.35f}, kSeconds);
  EXPECT_GE(wrong.reached, 4.5f) << "folded past 20 degrees within " << wrong.reached << " s";
}

INSTANTIATE_TEST_SUITE_P(TrailerTrucks, TrailerReverse, testing::Values("truck_semi", "truck_long"));
}  // namespace
