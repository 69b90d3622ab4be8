// Shipped levels played to their end through the wheel and the gear buttons, as a player plays them.
#include <gtest/gtest.h>

#include <cmath>

#include "DockrunSDK/TimeSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "tests/play/PlayHarness.h"

namespace {

// Each test builds its own harness on a level, waits until the level is ready, then steers and
// shifts gear as timed steps. The outcome is read back from the events sent, the health, the
// panels and the truck's position. Per-frame checks go through the harness's single every_frame
// hook, so assigning it replaces whatever was watching before.
constexpr const char* kRecorded[] = {"game_win", "game_defeat", "game_finish", "hp_update"};

test::PlayHarness Play(int level) {
  return test::PlayHarness(level, {std::begin(kRecorded), std::end(kRecorded)});
}

// Height is left out: only movement over the ground counts.
float Distance2D(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Counts the frames in which the tractor is off screen (or behind the camera) from the live camera.
struct OnScreenWatch {
  // off is a subset of frames. Zero off frames proves nothing unless frames is checked as well.
  int frames = 0, off = 0;
  void Watch(test::PlayHarness& play) {
    // The hook holds this watch and the harness by reference, so both must stay alive and in place
    // while frames are stepped.
    play.every_frame = [this, &play] {
      const engine::Camera* camera = engine::Camera::main();
      // A frame without a main camera goes uncounted, neither on nor off screen.
      if (!camera) return;
      const engine::Vector3 v = camera->WorldToViewportPoint(play.TruckPosition(), camera->aspect);
      ++frames;
      // The view spans 0 to 1 each way and the outer 2 % counts as off, so x = 0.01 fails. Depth
      // is tested too, because a point behind the camera can still project into that range. Only
      // the truck's position is tested, not its whole outline.
      off += v.z <= 0 || v.x < 0.02f || v.x > 0.98f || v.y < 0.02f || v.y > 0.98f;
    };
  }
};

// Rams the right-hand container row again and again: full right lock forward, then back off in
// reverse, until the level is lost.
void RamTheRightRowUntilLost(test::PlayHarness& play) {
  // The limit of eight rounds ends the loop even if the level is never lost; the callers' own
  // checks then fail.
  for (int i = 0; i < 8 && play.CountSent("game_defeat") == 0; ++i) {
    play.Drive(270, 2.5);
    // The loss can come during the forward run, and the loop condition would notice it only after
    // another shift and reverse.
    if (play.CountSent("game_defeat")) break;
    play.SwitchGear();
    play.Drive(-270, 1.5);
    // Back to the forward gear, so every round starts alike.
    play.SwitchGear();
  }
}

TEST(DrivingPlay, LevelOneIsWonByHoldingTheWheelStraightIntoTheBayWithTheTruckInViewThroughout) {
  test::PlayHarness play = Play(1);
  ASSERT_TRUE(play.WaitForLevel());
  OnScreenWatch watch;
  watch.Watch(play);
  const engine::Vector3 start = play.TruckPosition();
  play.HoldWheel(0, 7);  // the level is won while the wheel is held, as soon as the van is in
  play.Release();
  ASSERT_TRUE(play.WaitForPanel("victory_panel", 15));
  EXPECT_EQ(play.CountSent("game_finish"), 1);
  EXPECT_EQ(play.CountSent("game_win"), 1);
  EXPECT_EQ(play.CountSent("game_defeat"), 0);
  EXPECT_GT(Distance2D(play.TruckPosition(), start), 15) << "driven up the lane into the bay";
  EXPECT_EQ(play.Health(), 3) << "touching nothing on the way";
  // Shows that the watch really ran, without which the next check would pass on no frames.
  EXPECT_GT(watch.frames, 400);
  EXPECT_EQ(watch.off, 0) << "of " << watch.frames << " frames";
}

TEST(DrivingPlay, RammingTheContainersUntilDurabilityRunsOutLosesByDamageAndFreezesTheTruck) {
  test::PlayHarness play = Play(1);
  ASSERT_TRUE(play.WaitForLevel());
  // Starts with the initial health, so back() is valid on the first frame. Only changes are added,
  // so a hit costing two points would show as 3, 1.
  std::vector<int> health{play.Health()};
  play.every_frame = [&] {
    if (play.Health() != health.back()) health.push_back(play.Health());
  };
  RamTheRightRowUntilLost(play);
  EXPECT_EQ(health, (std::vector<int>{3, 2, 1, 0})) << "one point a hit, each after the protection window";
  EXPECT_EQ(play.CountSent("game_defeat"), 1);
  ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
  EXPECT_TRUE(play.ui().Active("defeat_panel", "text_live")) << "lost by damage";
  EXPECT_FALSE(play.ui().Active("defeat_panel", "text_time"));
  const engine::Vector3 stopped = play.TruckPosition();
  play.Wait(2);
  EXPECT_LT(Distance2D(play.TruckPosition(), stopped), 0.01f) << "a lost level freezes the truck";
  EXPECT_EQ(play.CountSent("game_win"), 0);
}

TEST(DrivingPlay, WaitingOutTheClockLosesByTimeAndReviveDrivesOnInPlaceWithFullDurabilityAndNoLimit) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  EXPECT_FALSE(TimeSystem::instance->is_counting_down()) << "the clock waits for the first touch";
  play.Drive(0, 0.5);
  EXPECT_TRUE(TimeSystem::instance->is_counting_down());
  // With the half second of driving this makes 85.5 s, short of the 90 s limit. The remaining 4.5
  // s run out within the 10 s wait for the panel.
  play.Wait(85);
  EXPECT_EQ(play.CountSent("game_defeat"), 0) << "90 s on the clock";
  ASSERT_TRUE(play.WaitForPanel("defeat_panel", 10));
  EXPECT_EQ(play.CountSent("game_defeat"), 1);
  EXPECT_TRUE(play.ui().Active("defeat_panel", "text_time")) << "lost by time";
  const engine::Vector3 stopped = play.TruckPosition();

  play.Press("defeat_panel", "btn_revive");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitForLevel(15));
  EXPECT_FALSE(play.PanelShown("defeat_panel"));
  EXPECT_EQ(play.Health(), 3);
  EXPECT_LT(Distance2D(play.TruckPosition(), stopped), 0.5f) << "continues where it stopped";
  play.Wait(100);
  play.Drive(0, 2.0);
  // The one defeat counted is the loss before the revive.
  EXPECT_EQ(play.CountSent("game_defeat"), 1) << "no time limit after a revive";
  EXPECT_GT(Distance2D(play.TruckPosition(), stopped), 1.0f) << "the wheel drives the truck again";
}

TEST(DrivingPlay, ReviveAfterALossByDamageRestoresDurabilityAndTheTruckDrivesOn) {
  test::PlayHarness play = Play(1);
  ASSERT_TRUE(play.WaitForLevel());
  RamTheRightRowUntilLost(play);
  ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
  play.Press("defeat_panel", "btn_revive");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitForLevel(15));
  EXPECT_EQ(play.Health(), 3);
  play.Drive(0, 1.0);
  EXPECT_EQ(play.Health(), 3) << "the container last hit is gone";
  EXPECT_EQ(play.CountSent("game_defeat"), 1);
}

// A U-turn level driven with turns both ways and a reverse: the gameplay camera keeps the truck on
// screen all the while.
TEST(DrivingPlay, TheCameraKeepsTheTruckOnScreenThroughTurnsAndReversing) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  OnScreenWatch watch;
  watch.Watch(play);
  play.Drive(0, 1.5);
  play.Drive(100, 1.5);
  play.Drive(-100, 2.0);
  play.SwitchGear();
  play.Drive(0, 2.0);
  play.SwitchGear();
  play.Drive(-60, 1.5);
  play.Wait(2);
  EXPECT_GT(watch.frames, 500);
  // A lost level freezes the truck, which would make it easy to keep in view.
  EXPECT_EQ(play.CountSent("game_defeat"), 0);
  EXPECT_EQ(watch.off, 0) << "of " << watch.frames << " frames";
}

}  // namespace

// The throttle's ramp answers a short touch: a brief press from rest gets the truck rolling, and a
// tap on the gear followed by a one-second press backs it away where the player can see it.
TEST(DrivingPlay, ShortPressesFromRestMoveTheTruckForwardAndInReverse) {
  test::PlayHarness play = Play(2);  // the level that teaches the gear, with room behind the start
  ASSERT_TRUE(play.WaitForLevel());
  const float heading = play.TruckHeading() * engine::Mathf::Deg2Rad;
  const engine::Vector3 ahead{std::sin(heading), 0, std::cos(heading)};
  const auto along = [&](engine::Vector3 from) {
    const engine::Vector3 p = play.TruckPosition();
    return (p.x - from.x) * ahead.x + (p.z - from.z) * ahead.z;
  };
  const engine::Vector3 start = play.TruckPosition();
  play.Drive(0, 0.3);
  play.Wait(2);
  EXPECT_GE(along(start), 0.3f) << "a 0.3 s press from rest";
  const engine::Vector3 before_reverse = play.TruckPosition();
  play.SwitchGear();
  play.Drive(0, 1.0);
  play.Wait(2);
  EXPECT_LE(along(before_reverse), -1.0f) << "a tap on the gear and a 1 s press";
  EXPECT_EQ(play.Health(), 3);
}
