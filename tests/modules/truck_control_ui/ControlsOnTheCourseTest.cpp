// The controls over the real truck control system on the test course: the wheel and the gear
// button drive the truck, through the same keys a desktop player uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/ui/Screen.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "tests/modules/TruckCourse.h"

namespace {
// Puts the truck on the test course under the controls module and drives it with the "Drive",
// "Gear" and "Steering" inputs. The override names the module in a static that the course reads,
// and the fixture built on it sets the screen size and rests the inputs at the end. Inputs act as
// frames are run, so a test sets one, runs some time and then reads the truck's position, heading
// or wheel angles.
struct ControlsOverride {
  ControlsOverride() { TestCourse::controls_override = "truck_control_ui"; }
  ~ControlsOverride() { TestCourse::controls_override.clear(); }
};

// The base order matters: ControlsOverride is built first, so the static is set before
// TruckCourse's constructor runs, and it is cleared after TruckCourse's destructor.
struct CourseWithControls : ControlsOverride, test::TruckCourse {
  explicit CourseWithControls(const char* truck = "truck_van") : TruckCourse(truck) { engine::Screen::SetSize(1080, 1920); }
  ~CourseWithControls() {
    engine::Input& in = engine->input();
    in.SetButton("Drive", false);
    in.SetButton("Gear", false);
    in.SetAxis("Steering", 0);
  }
  TruckControlUI* ui() { return engine.world().FindGameObject("truck_control_ui")->GetComponent<TruckControlUI>(); }
  engine::Vector3 Position() { return part("truck")->transform()->position(); }
  // Heading in degrees from +z towards +x: a forward of (1, 0, 0) gives 90.
  float Yaw() {
    const engine::Vector3 f = part("truck")->transform()->forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
};

TEST(ControlsOnTheCourse, HoldingTheWheelDrivesInTheGearShownAndTurningItSteersRight) {
  CourseWithControls c;
  ASSERT_NE(c.ui(), nullptr);
  EXPECT_EQ(c.engine.world().FindGameObject("course")->GetComponent<TestCourse>()->driving_module(), "truck_control_ui");
  engine::Input& in = c.engine->input();
  const engine::Vector3 start = c.Position();
  in.SetButton("Drive", true);
  c.Run(2);
  const float ahead = c.Position().z - start.z;
  std::printf("  truck_van, wheel held 2 s in drive: %.2f m ahead\n", ahead);
  EXPECT_GT(ahead, 2) << "forward in drive";
  in.SetButton("Drive", false);
  c.Run(3);
  const engine::Vector3 stopped = c.Position();
  c.Run(1);
  EXPECT_NEAR(c.Position().z, stopped.z, 0.05f) << "letting go brakes to a stop";

  in.SetButton("Gear", true);
  c.Run(0.1f);
  in.SetButton("Gear", false);
  EXPECT_FALSE(c.ui()->is_driving);
  in.SetButton("Drive", true);
  c.Run(2);
  std::printf("  held 2 s in reverse: %.2f m back\n", stopped.z - c.Position().z);
  EXPECT_LT(c.Position().z, stopped.z - 1) << "backwards in reverse";
  in.SetButton("Drive", false);
  c.Run(3);

  in.SetButton("Gear", true);
  c.Run(0.1f);
  in.SetButton("Gear", false);
  // "Drive" stays released here. The steering axis alone counts as a finger on the wheel, so the
  // truck moves as well as turns.
  in.SetAxis("Steering", 1);
  c.Run(3);
  EXPECT_NEAR(c.ui()->real_steer_angle, 270, 0.05f);
  std::printf("  wheel turned clockwise for 3 s: yaw %.1f degrees\n", c.Yaw());
  EXPECT_GT(c.Yaw(), 20) << "a clockwise wheel turns right";
}

// Every drawn wheel's steer (degrees, from its rotation in its part's frame) less its collider's.
float WorstDrawnSteerGap(test::TruckCourse& c) {
  float worst = 0;
  for (const char* point : {"truck", "trailer"}) {
    // The van has no trailer, so a part the truck lacks is passed over.
    if (!c.info()->GetPoint(point)) continue;
    TruckControler* part = c.part(point)->GetComponent<TruckControler>();
    for (const AxleInfo& a : part->axle_infos)
      for (auto [collider, art] : {std::pair{a.left_wheel.Get(), a.left_wheel_art.Get()}, std::pair{a.right_wheel.Get(), a.right_wheel_art.Get()}}) {
        // The axle's direction is used because the wheel's rolling does not change it. Taking out
        // the part's rotation leaves the steer: at 30 degrees the axle is (0.87, 0, -0.5), and
        // atan2(0.5, 0.87) gives 30 back.
        const engine::Vector3 axle = engine::Quaternion::Inverse(part->transform()->rotation()) * art->rotation() * engine::Vector3::Right();
        worst = std::max(worst, std::fabs(std::atan2(-axle.z, axle.x) * 57.29578f - collider->steer_angle));
      }
  }
  return worst;
}

TEST(ControlsOnTheCourse, TheDrawnWheelsSteerAsTheirCollidersInBothGearsAndWhileTheWheelSpringsBack) {
  for (const char* truck : {"truck_van", "truck_semi"}) {
    SCOPED_TRACE(truck);
    CourseWithControls c(truck);
    engine::Input& in = c.engine->input();
    const auto steer = [&] { return c.tractor()->axle_infos[0].left_wheel->steer_angle; };
    in.SetButton("Gear", true);
    c.Run(0.1f);
    in.SetButton("Gear", false);
    in.SetAxis("Steering", 1);
    c.Run(1.5f);
    EXPECT_FLOAT_EQ(steer(), 30) << "reversing at full right lock";
    EXPECT_LT(WorstDrawnSteerGap(c), 0.01f) << "reversing at full right lock";

    // The axis stays at 1 through the gear switch, so the same full lock gives 30 degrees in
    // reverse and 40 in drive.
    in.SetButton("Gear", true);
    c.Run(0.1f);
    in.SetButton("Gear", false);
    c.Run(1.5f);
    EXPECT_FLOAT_EQ(steer(), 40) << "driving at full right lock";
    in.SetAxis("Steering", 0);
    c.engine->StepFrame();  // let go: the release straightens the colliders until the next physics step
    EXPECT_LT(WorstDrawnSteerGap(c), 0.01f) << "as the finger lifts";
    int frames = 0;
    // frames goes up only while the wheels are still turned. The cap of 60 ends the loop if they
    // never come back, and the check for 0 after it then fails.
    do {
      c.engine->StepFrame();
      if (frames == 0) EXPECT_GT(steer(), 35) << "the first frame after letting go, the wheel springing back";
      EXPECT_LT(WorstDrawnSteerGap(c), 0.01f) << frames << " frames after letting go, colliders at " << steer();
    } while (steer() > 0 && ++frames < 60);
    EXPECT_GT(frames, 5) << "springing back takes frames";
    EXPECT_EQ(steer(), 0);
    EXPECT_LT(WorstDrawnSteerGap(c), 0.01f);
  }
}
}  // namespace
