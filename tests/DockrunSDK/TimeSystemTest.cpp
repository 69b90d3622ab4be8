/*
 * Drives the level timer through whole engine frames and watches what leaves it: texts on the
 * message bus, the defeat message and the defeat type handed to the level system. The Timer
 * fixture records all three, so a test sets the time, starts the countdown, steps frames and
 * compares the records. The countdown has to be started separately after the time is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DockrunSDK/TimeSystem.h"
#include "engine/core/Log.h"
#include "runtime/APISystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
// The timer with the bus, and a stand-in for the level system that records the defeat type.
struct Timer {
  test::TestEngine engine;
  TimeSystem* timer;
  std::vector<std::string> texts;
  int defeats = 0;
  std::vector<bool> defeat_types;
  Timer() {
    auto* root = engine.world().CreateGameObject("systems");
    root->AddComponent<MsgSystem>();
    root->AddComponent<APISystem>();
    timer = root->AddComponent<TimeSystem>();
    // The handlers capture this fixture, so it must stay at one address while the engine runs.
    MsgSystem::instance->RegistMsgAction("game_ui_update_time_text", MsgAction::Of([this](const ContentArray& c) {
      texts.push_back(At(c, 0).AsString());
    }));
    MsgSystem::instance->RegistMsgAction("game_defeat", MsgAction::Of([this](const ContentArray&) { ++defeats; }));
    APISystem::instance->RegistAPI("level_system", [this](const std::string& f, const ContentArray& p) {
      if (f == "set_defeat_type") defeat_types.push_back(At(p, 0).AsBool());
      return Variant();
    });
  }
};

TEST(TimeSystem, TextsAreInfinityForNoLimitElseWholeSecondsTruncated) {
  // Truncation goes toward zero, so -0.5 gives "0s" rather than "-1s". Only -1 reads as no limit
  // here; -2 is printed like an ordinary number.
  const std::vector<std::pair<float, std::string>> cases = {
      {-1.0f, "∞"}, {42.7f, "42s"}, {30.0f, "30s"}, {0.0f, "0s"}, {0.99f, "0s"}, {-0.5f, "0s"}, {-2.0f, "-2s"}};
  for (const auto& [time, text] : cases) EXPECT_EQ(TimeSystem::TimerText(time), text) << time;
}

TEST(TimeSystem, CountsDownOnlyOnceStartedAndUnpausedAndShowsEveryFrame) {
  Timer t;
  t.timer->SetTimer(30);
  EXPECT_EQ(t.texts, std::vector<std::string>{"30s"});
  t.engine->StepFrames(10);
  EXPECT_EQ(t.timer->GetTimer(), 30.0f) << "waits for the first touch";
  t.timer->SetStartCountDown(true);
  // Thirty frames of 1/60 s take 0.5 s off 30, leaving 29.5, which truncates to "29s".
  t.engine->StepFrames(30);
  EXPECT_NEAR(t.timer->GetTimer(), 29.5f, 1e-3);
  EXPECT_EQ(t.texts.back(), "29s") << "29s during the first second of play";
  t.timer->ParseTimer(true);
  t.engine->StepFrames(30);
  EXPECT_NEAR(t.timer->GetTimer(), 29.5f, 1e-3) << "paused";
  EXPECT_EQ(t.defeats, 0);
}

TEST(TimeSystem, NoLimitNeverEnds) {
  Timer t;
  t.timer->SetTimer(-1);
  t.timer->SetStartCountDown(true);
  t.engine->StepSeconds(120);
  EXPECT_EQ(t.timer->GetTimer(), -1.0f);
  EXPECT_EQ(t.texts, std::vector<std::string>{"∞"}) << "the display keeps ∞ and is not resent";
  EXPECT_EQ(t.defeats, 0);
}

TEST(TimeSystem, RunningOutClampsToZeroAndLosesByTimeOnce) {
  Timer t;
  test::LogCapture log;
  t.timer->SetTimer(0.3f);
  t.timer->SetStartCountDown(true);
  // One frame of 0.333 s against 0.3 s left would end at about -0.033 without the clamp.
  t.engine->RunFrame(1.0 / 3.0);  // one long frame overshoots the time left
  EXPECT_EQ(t.timer->GetTimer(), 0.0f);
  EXPECT_EQ(t.texts.back(), "0s");
  EXPECT_EQ(t.defeats, 1);
  EXPECT_EQ(t.defeat_types, std::vector<bool>{true}) << "the level system learns the defeat came by time";
  EXPECT_TRUE(log.Contains("执行失败逻辑"));
  // Remembering the count lets the next three seconds prove that a finished timer sends no further
  // text.
  const size_t shown = t.texts.size();
  t.engine->StepSeconds(3);
  EXPECT_EQ(t.defeats, 1) << "nothing more until the next level sets the time";
  EXPECT_EQ(t.texts.size(), shown);
  EXPECT_FALSE(t.timer->is_counting_down());
}
}  // namespace
