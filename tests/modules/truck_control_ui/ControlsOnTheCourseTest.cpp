// The controls over the real truck control system on the test course: the wheel and the gear
// button drive the truck, through the same keys a desktop player uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/ui/Screen.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "tests/modules/TruckCourse.h"

namespace {
// Lasts as long as the fixture that inherits it. The override is static state shared by the whole
// test process, so the destructor clears it and a later test does not inherit these controls.
struct ControlsOverride {
  ControlsOverride() { TestCourse::controls_override = "truck_control_ui"; }
  ~ControlsOverride() { TestCourse::controls_override.clear(); }
};

// The order of the bases matters: ControlsOverride is constructed before TruckCourse, so the name
// is already set when the course is built, and it is cleared only after the course is gone.
struct CourseWithControls : ControlsOverride, test::TruckCourse {
  CourseWithControls() : TruckCourse("truck_van") { engine::Screen::SetSize(1080, 1920); }
  // Runs before the TruckCourse base is destroyed, so the engine can still be reached to release
  // whatever a test left held.
  ~CourseWithControls() {
    engine::Input& in = engine->input();
    in.SetButton("Drive", false);
    in.SetButton("Gear", false);
    in.SetAxis("Steering", 0);
  }
  TruckControlUI* ui() { return engine.world().FindGameObject("truck_control_ui")->GetComponent<TruckControlUI>(); }
  engine::Vector3 Position() { return part("truck")->transform()->position(); }
  // Heading in degrees from -180 to 180: 0 along +z and growing towards +x, so a forward of (1, 0,
  // 1) gives 45.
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
  // The key has to stay down across a frame to be noticed. Releasing it afterwards makes the next
  // Gear press a new one.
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
  // Drive is not held here: a turned axis alone counts as a finger on the wheel, so the truck also
  // moves and its yaw can change.
  in.SetAxis("Steering", 1);
  c.Run(3);
  EXPECT_NEAR(c.ui()->real_steer_angle, 270, 0.05f);
  std::printf("  wheel turned clockwise for 3 s: yaw %.1f degrees\n", c.Yaw());
  EXPECT_GT(c.Yaw(), 20) << "a clockwise wheel turns right";
}
}  // namespace
