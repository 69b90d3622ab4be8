/*
 * Drives an Input by hand to check when queued events, axes and buttons become visible. Pushed
 * events and button presses wait for the next BeginFrame, which publishes them for one frame,
 * while an axis reads back as soon as it is set.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Input, EventsQueuedBetweenFramesArriveWithTheNextFrameAndTrackPointers) {
  Input in;
  in.Push({PointerEvent::Type::Down, 0, {100, 200}});
  in.Push({PointerEvent::Type::Down, 1, {500, 600}});
  EXPECT_TRUE(in.frame_events().empty());
  in.BeginFrame();
  ASSERT_EQ(in.frame_events().size(), 2u);
  ASSERT_EQ(in.pointers().size(), 2u);
  in.Push({PointerEvent::Type::Move, 0, {120, 210}});
  in.Push({PointerEvent::Type::Up, 1, {500, 600}});
  in.Push({PointerEvent::Type::Move, 7, {1, 1}});  // a finger that never went down is ignored
  in.BeginFrame();
  // The stray Move still counts among the frame's events; it just makes no pointer.
  EXPECT_EQ(in.frame_events().size(), 3u);
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_EQ(in.pointers()[0].position, (Vector2{120, 210}));
  EXPECT_EQ(in.pointers()[0].press_position, (Vector2{100, 200}));
  in.BeginFrame();
  EXPECT_TRUE(in.frame_events().empty());
}

TEST(Input, NamedAxesAreClampedAndUnknownOnesReadZero) {
  Input in;
  in.SetAxis("Horizontal", 2.0f);
  in.SetAxis("Vertical", -0.5f);
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(in.GetAxis("Vertical"), -0.5f);
  EXPECT_EQ(in.GetAxis("Jump"), 0.0f);
  // Has to come before the TestEngine below, whose input becomes the current one.
  EXPECT_EQ(Input::Current(), nullptr) << "a bare input is no engine's";
  test::TestEngine engine;
  EXPECT_EQ(Input::Current(), &engine->input());
}

TEST(Input, AButtonPressShowsInTheNextFrameOnlyEvenWhenLetGoBeforeIt) {
  Input in;
  EXPECT_FALSE(in.GetButton("Gear"));
  EXPECT_FALSE(in.GetButtonDown("Gear"));
  in.SetButton("Gear", true);
  in.SetButton("Gear", true);  // held, not pressed again
  EXPECT_FALSE(in.GetButtonDown("Gear")) << "a press belongs to the frame after it";
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton("Gear"));
  EXPECT_TRUE(in.GetButtonDown("Gear"));
  in.BeginFrame();
  EXPECT_TRUE(in.GetButton("Gear"));
  EXPECT_FALSE(in.GetButtonDown("Gear")) << "held is not pressed";
  in.SetButton("Gear", false);
  in.SetButton("Gear", true);
  in.SetButton("Gear", false);  // a tap between two frames
  // The button was held last frame and is up now, so comparing the two states would show no press;
  // the press made in between has to be remembered on its own.
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton("Gear"));
  EXPECT_TRUE(in.GetButtonDown("Gear")) << "a tap shorter than a frame is not lost";
}
