// The autopilot's finger on the game's own controls: real pointer events at the widgets' places turn
// the wheel where it is asked, hold the throttle, let go and switch the gear.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/ControlFinger.h"
#include "autopilot/ScreenButtons.h"
#include "engine/ui/Selectable.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "tests/support/GameBoot.h"

namespace {

TEST(AutopilotFinger, TurnsTheWheelWhereAskedHoldsTheThrottleLetsGoAndShiftsGear) {
  test::GameBoot b("");
  b.Start();
  ASSERT_TRUE(b.StepUntilLevelSettled(300));
  ControlFinger finger(b.engine().input());
  TruckControlUI* ui = ControlFinger::Controls();
  ASSERT_NE(ui, nullptr);
  // The first level's opening show and the panels' slide-in come first.
  for (int i = 0; i < 600 && !finger.CanTouchWheel(); ++i) b.engine().StepFrame();
  ASSERT_TRUE(finger.CanTouchWheel());

  struct Turn {
    float asked, expected;
  } turns[] = {{120, 120}, {-200, -200}, {400, -1}, {0, 0}};
  for (const Turn& t : turns) {
    for (int i = 0; i < 60; ++i) {
      finger.Hold(t.asked, 1 / 60.0f);
      b.engine().StepFrame();
    }
    const float expected = t.expected == -1 ? ui->rotate_limit_angle : t.expected;
    EXPECT_NEAR(ui->real_steer_angle, expected, 0.5f) << "asked " << t.asked;
    EXPECT_TRUE(ui->is_accelerated) << "a finger on the wheel is the throttle";
    EXPECT_TRUE(ui->is_steering);
  }
  finger.Hold(150, 1 / 60.0f);
  b.engine().StepFrames(20);
  finger.Lift();
  b.engine().StepFrame();
  EXPECT_FALSE(ui->is_accelerated) << "letting go brakes";
  b.engine().StepFrames(30);
  EXPECT_EQ(ui->real_steer_angle, 0.0f) << "and the wheel springs back";

  EXPECT_TRUE(ui->is_driving);
  const engine::Button* gear = ControlFinger::GearButton();
  ASSERT_NE(gear, nullptr);
  EXPECT_FALSE(finger.Tap(gear)) << "the press";
  b.engine().StepFrame();
  EXPECT_TRUE(finger.Tap(nullptr)) << "the release";
  b.engine().StepFrame();
  EXPECT_FALSE(ui->is_driving) << "the gear button's tap switched to reverse";
  EXPECT_NE(ControlFinger::GearButton(), gear) << "the reverse button shows instead";
  EXPECT_EQ(ScreenButtons::Next(b.world(), false), nullptr) << "nothing stands in the way of the drive";
}

}  // namespace
