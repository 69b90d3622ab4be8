#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/GalleryGame.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kW = 270, kH = 480;
constexpr int kLevels = 24;

// Every shipped level, at its start and parked with its win show playing, draws in under thirty
// calls (meshes and models in a draw per run of one texture and blending, shadows in one, effects,
// and the UI a draw per atlas page), with no mesh, model or texture failing to load.
TEST(LevelRender, EveryLevelDrawsInFewCallsWithEverythingItNames) {
  std::unique_ptr<engine::OffscreenContext> context;
  try {
    context = std::make_unique<engine::OffscreenContext>(kW, kH);
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no offscreen GL here (" << e.what() << ")";
  }
  engine::Screen::SetSize(kW, kH);
  int busiest = 0, busiest_level = 0;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::LogCapture log;
    GalleryGame game(test::GameDataDir(), level, kW, kH);
    ASSERT_TRUE(game.StepUntilSettled());
    game.StepUntilPlayable();
    game.Draw(*context);
    const int at_start = game.render_stats().draw_calls;
    ASSERT_TRUE(game.ParkInFinish());
    EXPECT_TRUE(game.StepUntil([&] { return game.FinishShowStarted(); }, 8)) << "parked in the bay is a win";
    game.Step(40);
    game.Draw(*context);
    const int at_finish = game.render_stats().draw_calls;
    std::printf("  level %2d: %d draw calls at the start, %d parked\n", level, at_start, at_finish);
    EXPECT_LT(at_start, 30);
    EXPECT_LT(at_finish, 30);
    for (const auto& line : log.lines)
      if (line.level == engine::Log::Level::Error) ADD_FAILURE() << line.text;
    if (std::max(at_start, at_finish) > busiest) {
      busiest = std::max(at_start, at_finish);
      busiest_level = level;
    }
  }
  std::printf("  busiest: level %d, %d draw calls\n", busiest_level, busiest);
}

}  // namespace
