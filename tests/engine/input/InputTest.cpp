/*
 * Drives a bare Input by hand and checks when changes become visible. Pointer events and button
 * presses wait in a queue until BeginFrame publishes them for exactly one frame, while an axis
 * reads back as soon as it is set. BeginFrame also updates the pointers that are down and drops
 * axes and buttons already seen released, so each call here stands for the start of one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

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
  // Finger 7's move still counts among the three events of the frame; being ignored means that it
  // creates no pointer, so only finger 0 is left.
  EXPECT_EQ(in.frame_events().size(), 3u);
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_EQ(in.pointers()[0].position, (Vector2{120, 210}));
  // The press position stays where the finger went down, while position follows the moves.
  EXPECT_EQ(in.pointers()[0].press_position, (Vector2{100, 200}));
  in.BeginFrame();
  EXPECT_TRUE(in.frame_events().empty());
}

TEST(Input, CancellingTakesEveryPointerDownOrAboutToBeOnceAtItsLastPosition) {
  using T = PointerEvent::Type;
  Input in;
  in.Push({T::Down, 1, {10, 10}});
  in.Push({T::Down, 2, {20, 20}});
  in.BeginFrame();
  in.Push({T::Move, 1, {15, 15}});
  in.Push({T::Up, 2, {20, 20}});
  in.Push({T::Down, 3, {30, 30}});
  // Cancelling has to take the queue into account as well as the pointers from the last frame:
  // finger 1 is cancelled at its queued move, finger 2 is skipped because its release is already
  // waiting, and finger 3 is included though its press has not been published.
  in.CancelPointers();
  in.CancelPointers();  // nothing is left to cancel
  in.BeginFrame();
  // Three queued events plus one cancel each for fingers 1 and 3. The cancels come last, so they
  // are found at indices 3 and 4.
  ASSERT_EQ(in.frame_events().size(), 5u);
  const PointerEvent& a = in.frame_events()[3];
  const PointerEvent& b = in.frame_events()[4];
  EXPECT_TRUE(a.type == T::Cancel && a.finger_id == 1 && a.position == (Vector2{15, 15}));
  EXPECT_TRUE(b.type == T::Cancel && b.finger_id == 3 && b.position == (Vector2{30, 30}));
  EXPECT_TRUE(in.pointers().empty());
}

TEST(Input, NamedAxesAreClampedAndUnknownOnesReadZero) {
  Input in;
  in.SetAxis("Horizontal", 2.0f);
  in.SetAxis("Vertical", -0.5f);
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(in.GetAxis("Vertical"), -0.5f);
  EXPECT_EQ(in.GetAxis("Jump"), 0.0f);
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
  // The button is up both before and after these three calls, so comparing its state between
  // frames would miss the tap; the press has to be remembered by itself until BeginFrame.
  in.SetButton("Gear", false);
  in.SetButton("Gear", true);
  in.SetButton("Gear", false);  // a tap between two frames
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton("Gear"));
  EXPECT_TRUE(in.GetButtonDown("Gear")) << "a tap shorter than a frame is not lost";
}

TEST(Input, ReleasedAxesAndButtonsAreForgottenOnceAFrameHasSeenThemLetGo) {
  Input in;
  // Since -0.0f == 0.0f, a plain comparison with zero would take this axis for a released one.
  // Only positive zero lets an axis go.
  in.SetAxis("Steering", -0.0f);  // held at minus zero: not forgotten, it reads back as it was set
  in.SetButton("Drive", true);
  using Seen = std::vector<std::tuple<std::string, bool, bool>>;
  auto buttons = [&] {
    Seen out;
    for (const Input::ButtonState& b : in.buttons()) out.emplace_back(b.name, b.down, b.pressed);
    return out;
  };
  // Fresh names on every pass would pile up if released entries were kept. The exact list checked
  // at the end of each pass shows that only Drive and the current button remain.
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const std::string axis = "axis " + std::to_string(i), button = "button " + std::to_string(i);
    in.SetAxis(axis, 0.5f);
    in.SetButton(button, true);
    in.BeginFrame();
    EXPECT_EQ(in.GetAxis(axis), 0.5f);
    EXPECT_TRUE(in.GetButtonDown(button));
    // The frame that lets go still shows it let go, so whoever reads every frame sees the release.
    in.SetAxis(axis, 0);
    in.SetButton(button, false);
    in.BeginFrame();
    EXPECT_EQ(in.axes().count(axis), 1u);
    EXPECT_EQ(in.axes().at(axis), 0.0f);
    // Drive was pressed before the first frame of the loop, so by the second it is held and no
    // longer pressed.
    EXPECT_EQ(buttons(), (Seen{{"Drive", true, false}, {button, false, false}}));
  }
  // A tap between two frames is seen as one in the next frame and forgotten after it.
  in.SetButton("Gear", true);
  // Down is false and pressed is true in the next frame, which keeps the entry alive for that one
  // frame.
  in.SetButton("Gear", false);
  in.BeginFrame();
  EXPECT_EQ(buttons(), (Seen{{"Drive", true, false}, {"Gear", false, true}}));
  in.BeginFrame();
  EXPECT_EQ(buttons(), (Seen{{"Drive", true, false}}));
  // All 300 loop axes are gone and only Steering is left; its sign bit is tested because equality
  // cannot tell the two zeros apart.
  ASSERT_EQ(in.axes().size(), 1u);
  EXPECT_TRUE(std::signbit(in.axes().at("Steering")));
  EXPECT_FALSE(in.GetButtonDown("Gear"));
  // A forgotten axis reads the same as one that was never set.
  EXPECT_EQ(in.GetAxis("axis 7"), 0.0f);
}
