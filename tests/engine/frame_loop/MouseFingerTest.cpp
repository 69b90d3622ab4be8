#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_loop/MouseFinger.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The frame's pointer events, as "down 1,2".
std::vector<std::string> NextFrame(test::TestEngine& engine) {
  engine->StepFrame();
  std::vector<std::string> out;
  for (const PointerEvent& e : engine->input().frame_events()) {
    static const char* const kNames[] = {"down", "move", "up", "cancel"};
    out.push_back(std::string(kNames[static_cast<int>(e.type)]) + " " + std::to_string(static_cast<int>(e.position.x)) +
                  "," + std::to_string(static_cast<int>(e.position.y)));
  }
  return out;
}

using Events = std::vector<std::string>;

}  // namespace

// SDL, as the window meets it, when the focus goes while the left button is held: the release goes
// to another window, SDL keeps the button down, drops the next press and delivers only its release.
TEST(MouseFinger, TheFocusGoingMidPressLetsGoAndTheNextReleaseIsTheTapItStandsFor) {
  for (bool release_seen_away : {false, true}) {
    SCOPED_TRACE(release_seen_away ? "released while away" : "release lost");
    test::TestEngine engine;
    MouseFinger mouse(engine->input());
    mouse.Button(true, {10, 10});
    mouse.Motion({20, 10});
    EXPECT_EQ(NextFrame(engine), (Events{"down 10,10", "move 20,10"}));
    mouse.SetFocus(false);
    engine->SetFocus(false);
    mouse.Motion({30, 10});  // held still in SDL's eyes: no drag
    EXPECT_EQ(NextFrame(engine), (Events{"cancel 20,10"}));
    EXPECT_TRUE(engine->lifecycle().paused());
    if (release_seen_away) mouse.Button(false, {40, 10});  // the press's own release: already let go
    mouse.SetFocus(true);
    engine->SetFocus(true);
    mouse.Motion({50, 10});
    // The player's first click after coming back; SDL drops its press unless it saw the release.
    if (release_seen_away) mouse.Button(true, {60, 10});
    mouse.Button(false, {60, 10});
    EXPECT_EQ(NextFrame(engine), (Events{"down 60,10", "up 60,10"}));
    mouse.Button(true, {70, 10});
    mouse.Button(false, {70, 10});
    mouse.Motion({80, 10});
    EXPECT_EQ(NextFrame(engine), (Events{"down 70,10", "up 70,10"}));
  }
}
