/*
 * Runs coroutines on a component and checks in which frame they go on, stop or fail. Host's
 * routines write notes stamped with the frame number into g_events, so an expected list fixes both
 * order and timing. Starting a routine runs it up to its first wait; stepping the engine then
 * carries it further. The last tests leave routines aside and check the clock's fixed steps and
 * the random number generator directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Clock.h"
#include "engine/core/RoutineScheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
std::vector<std::string> g_events;

// Before the first frame the count is 0, so a note made inside StartRoutine during set-up ends in
// "@0".
void Note(const std::string& what) { g_events.push_back(what + "@" + std::to_string(Time::frame_count())); }

class Host : public Component {
 public:
  Routine Seconds(float s) {
    Note("begin");
    co_await WaitSeconds(s);
    Note("end");
  }
  // With n at 0 there is no wait, and the note is made while the routine is being started.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await WaitFrame();
    Note("frames done");
  }
  Routine Child() {
    Note("child begin");
    co_await WaitFrame();
    co_await WaitFrame();
    Note("child end");
  }
  Routine Parent() {
    Note("parent begin");
    co_await StartRoutine(Child());
    Note("parent resumed");
  }
  Routine Throws() {
    co_await WaitFrame();
    throw std::runtime_error("routine failed");
  }
  // With frames at 0 it raises before its first wait, thus inside the StartRoutine call that
  // launches it; otherwise it raises during a later frame.
  Routine ThrowsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame();
    throw std::runtime_error("child failed");
  }
  // depth routines, each waiting for the next; the innermost raises after frames.
  Routine Nested(int depth, int frames) {
    // Nested(3, 2) notes levels 3, 2 and 1 in turn, then waits on a routine that raises two frames
    // later.
    Note("level " + std::to_string(depth));
    if (depth == 1)
      co_await StartRoutine(ThrowsAfter(frames));
    else
      co_await StartRoutine(Nested(depth - 1, frames));
    // Reached just when the awaited child ended normally. In the test below the child raises, so
    // this note would show up as an extra entry.
    Note("level " + std::to_string(depth) + " went on");
  }
  Routine CatchesItsChild() {
    try {
      co_await StartRoutine(ThrowsAfter(1));
    } catch (const RoutineFailed& e) {
      // what() carries the text of the child's own exception, here "child failed".
      Note(std::string("caught ") + e.what());
    }
  }
  Routine Until(bool* flag) {
    // The lambda copies the pointer, not the value, so a later change of the flag is seen. The
    // flag must outlive the routine.
    co_await WaitUntil([flag] { return *flag; });
    Note("until");
  }
  Routine Realtime(float s) {
    co_await WaitRealtime(s);
    Note("realtime");
  }
};

// A plain struct instead of a gtest fixture class, so that a test can build a fresh engine and
// host for each round of a loop.
struct Fixture {
  test::TestEngine engine;
  Host* host;
  Fixture() {
    g_events.clear();
    host = engine.world().CreateGameObject("host")->AddComponent<Host>();
  }
};

TEST(Routine, StartRunsToTheFirstWaitThenWaitsScaledSeconds) {
  Fixture f;
  f.engine->StepFrame();  // frame 1, t = 1/60
  f.host->StartRoutine(f.host->Seconds(0.5f));
  EXPECT_EQ(g_events, std::vector<std::string>{"begin@1"});
  f.engine->StepFrames(29);  // t = 30/60 = 0.5 < 1/60 + 0.5
  EXPECT_EQ(g_events.size(), 1u);
  f.engine->StepFrame();  // frame 31, t = 31/60
  EXPECT_EQ(g_events.back(), "end@31");
}

// Steps of 1/60 s make 0.1 s last six frames. With time stopped, the real-time wait ends in frame
// 6 and the frame count in frame 3, while the scaled wait needs six frames more after frame 60 and
// ends in frame 66.
TEST(Routine, TimeScaleZeroFreezesScaledWaitsButNotFramesOrRealtime) {
  Fixture f;
  f.host->StartRoutine(f.host->Seconds(0.1f));
  f.host->StartRoutine(f.host->Frames(3));
  f.host->StartRoutine(f.host->Realtime(0.1f));
  // Set before the first frame, so no scaled time passes at all and the clock still reads 0 after
  // 60 frames.
  Time::SetTimeScale(0);
  f.engine->StepFrames(60);
  EXPECT_EQ(g_events, (std::vector<std::string>{"begin@0", "frames done@3", "realtime@6"}));
  EXPECT_EQ(f.engine->clock().time(), 0.0);
  Time::SetTimeScale(1);
  f.engine->StepFrames(6);
  EXPECT_EQ(g_events.back(), "end@66");
}

TEST(Routine, ParentResumesInTheFrameItsChildEnds) {
  Fixture f;
  f.host->StartRoutine(f.host->Parent());
  f.engine->StepFrames(3);
  // The child starts in frame 0 and waits twice, so it ends in frame 2. The parent goes on in that
  // same frame, not one later.
  EXPECT_EQ(g_events, (std::vector<std::string>{"parent begin@0", "child begin@0", "child end@2", "parent resumed@2"}));
}

TEST(Routine, StopsWhenTheObjectGoesInactiveButNotWhenTheComponentIsDisabled) {
  Fixture f;
  f.host->StartRoutine(f.host->Frames(4));
  f.host->SetEnabled(false);
  f.engine->StepFrames(4);
  EXPECT_EQ(g_events, std::vector<std::string>{"frames done@4"});

  g_events.clear();
  f.host->SetEnabled(true);
  f.host->StartRoutine(f.host->Frames(2));
  f.engine->StepFrame();
  // Switched off and on again with no frame between. The routine had one wait left; it is dropped
  // when the object goes inactive, not paused, so reactivation does not bring it back.
  f.host->game_object()->SetActive(false);
  f.host->game_object()->SetActive(true);
  f.engine->StepFrames(5);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(f.engine->routines().active_count(), 0u);

  // Starting on an inactive object is refused with a log line.
  test::LogCapture log;
  f.host->game_object()->SetActive(false);
  // A refused start still returns a handle, one that already reads as done, so the caller has
  // something to query.
  EXPECT_TRUE(f.host->StartRoutine(f.host->Frames(1)).done());
  EXPECT_TRUE(log.Contains("not started: the object is inactive", Log::Level::Error));
}

TEST(Routine, StopsWhenItsComponentIsDestroyed) {
  Fixture f;
  const RoutineHandle h = f.host->StartRoutine(f.host->Frames(3));
  // The routine would finish in frame 3, well after the component has gone at the end of frame 1.
  f.engine.world().Destroy(f.host);
  f.engine->StepFrames(5);
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(g_events.empty());
}

TEST(Routine, OneThatRaisesEndsAndIsLoggedWhileTheOthersGoOn) {
  Fixture f;
  test::LogCapture log;
  f.host->StartRoutine(f.host->Throws());
  f.host->StartRoutine(f.host->Frames(3));
  f.engine->StepFrames(3);
  EXPECT_TRUE(log.Contains("routine of", Log::Level::Error));
  EXPECT_TRUE(log.Contains("on 'host' raised: routine failed", Log::Level::Error));
  EXPECT_EQ(g_events, std::vector<std::string>{"frames done@3"});
}

TEST(Routine, AParentWaitingForAChildThatRaisesEndsWithItLoggedOnce) {
  // The two counts take different paths: with 0 the child has failed before its parent gets to
  // wait for it, with 2 the failure has to reach parents already waiting. Depth 3 adds parents
  // that themselves have parents.
  for (const int frames : {0, 2}) {
    for (const int depth : {1, 3}) {
      SCOPED_TRACE("raises after " + std::to_string(frames) + " frames under " + std::to_string(depth) + " parents");
      Fixture f;
      test::LogCapture log;
      f.host->StartRoutine(f.host->Nested(depth, frames));
      f.engine->StepFrames(4);
      std::vector<std::string> begun;
      // For depth 3 this gives "level 3@0", "level 2@0", "level 1@0", as the chain starts from the
      // outside in.
      for (int level = depth; level >= 1; --level) begun.push_back("level " + std::to_string(level) + "@0");
      EXPECT_EQ(g_events, begun) << "no parent goes on past its failed child";
      EXPECT_EQ(log.ErrorCount(), 1u) << "logged where it was raised, not once per parent";
      EXPECT_TRUE(log.Contains("on 'host' raised: child failed", Log::Level::Error));
      EXPECT_EQ(RoutineScheduler::Current()->active_count(), 0u);
    }
  }
  // A parent may catch its child's failure and go on.
  Fixture f;
  test::LogCapture log;
  f.host->StartRoutine(f.host->CatchesItsChild());
  f.engine->StepFrames(2);
  EXPECT_EQ(g_events, std::vector<std::string>{"caught child failed@1"});
}

TEST(Routine, WaitUntilChecksNowThenEachFrameAndStopRoutineStopsOne) {
  Fixture f;
  bool flag = true;
  f.host->StartRoutine(f.host->Until(&flag));
  // The condition already holds, so there is no wait and the note is made during the start.
  EXPECT_EQ(g_events, std::vector<std::string>{"until@0"});
  flag = false;
  f.host->StartRoutine(f.host->Until(&flag));
  const RoutineHandle stopped = f.host->StartRoutine(f.host->Frames(1));
  // Had it gone on, "frames done@1" would appear in the list below.
  f.host->StopRoutine(stopped);
  f.engine->StepFrames(2);
  flag = true;
  f.engine->StepFrame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"until@0", "until@3"}));
}

TEST(Clock, FrameTimeIsClampedAndFixedStepsFollowScaledTime) {
  test::TestEngine engine;
  Clock& c = engine->clock();
  // 1/3 s divided by 0.02 s is 16.67, so 16 steps are owed and about 0.0133 s is carried over to
  // the next frame.
  EXPECT_EQ(c.BeginFrame(5.0), 16) << "a 5 s frame counts as 1/3 s: 16 steps of 0.02 s";
  EXPECT_NEAR(c.unscaled_delta_time(), 1.0 / 3.0, 1e-12);
  for (int i = 0; i < 16; ++i) {
    c.BeginFixedStep();
    c.EndFixedStep();
  }
  c.time_scale = 0.5;
  // Half of 0.04 s is 0.02 s; with the 0.0133 s carried over that makes 0.0333 s, enough for one
  // step and not for two.
  EXPECT_EQ(c.BeginFrame(0.04), 1);
  EXPECT_NEAR(c.delta_time(), 0.02, 1e-12);
  c.BeginFixedStep();
  EXPECT_TRUE(c.in_fixed_step());
  EXPECT_FLOAT_EQ(Time::delta_time(), 0.02f);
  c.EndFixedStep();
  EXPECT_EQ(c.frame_count(), 2);
}

// 60 frames of 1/60 s make exactly 50 steps of 0.02 s: rounding must not drift off the grid.
TEST(Clock, SixtySteppedFramesMakeFiftyPhysicsSteps) {
  test::TestEngine engine;
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* counter = engine.world().CreateGameObject("c")->AddComponent<Counter>();
  engine->StepFrames(60);
  EXPECT_EQ(counter->fixed, 50);
  EXPECT_NEAR(engine->clock().time(), 1.0, 1e-9);
}

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirBounds) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    // A single differing draw is enough, since two seeds may agree on a value now and then.
    differs |= x != c.NextUInt();
  }
  EXPECT_TRUE(differs);
  bool seen[6] = {};
  float lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const int v = a.Range(-2, 4);
    // Asserts, not expects: a value outside -2 to 3 has to end the test before it is used as an
    // index into seen.
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 4);
    seen[v + 2] = true;
    const float f = a.Value();
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_LE(hi, 1.0f);
  // The upper bound is exclusive for integers, which would leave nothing to draw from here; equal
  // bounds give that bound back.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
}
}  // namespace
