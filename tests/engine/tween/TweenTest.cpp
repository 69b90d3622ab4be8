/*
 * Steps a test engine in frames of 1/60 s and compares tweened values with the numbers that ease,
 * delay and loop settings give at that moment. Tweens reach plain floats through getter and setter
 * lambdas, or drive components through the Tweens helpers, and move on only as frames are stepped.
 * Later tests cover kills, lost targets, changes made in the middle of a step, text tweens and
 * pooled copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/Clock.h"
#include "engine/tween/FlyEffect.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiClasses.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

using namespace engine;

namespace {

class TweenTest : public testing::Test {
 protected:
  // A float that tweens read and write, and a linear tween of it.
  Tween& Linear(float& v, float end, float duration) {
    // Both lambdas keep a reference to v, so v must outlive the tween or the last frame stepped.
    return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
  }
  // Frames of 1/60 s up to a time, seconds since the test began.
  void StepTo(double seconds) {
    while (engine_->clock().unscaled_time() < seconds - 1e-9) engine_->StepFrame();
  }
  test::TestEngine engine_;
  TweenManager& tweens_ = engine_->tweens();
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValuesAreReadAfterTheDelay) {
  float v = 0;
  int completions = 0;
  Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 10, 1).SetDelay(0.5f).OnComplete([&] { ++completions; });
  StepTo(0.25);
  EXPECT_EQ(v, 0);
  v = 2;  // moved during the delay: the tween starts from here
  // Had the start been read when the tween was made, this would give 10 * 0.75 = 7.5; the 0.05
  // tolerance tells that from 2 + 6 = 8.
  StepTo(1.0);
  EXPECT_NEAR(v, 2 + 8 * 0.75f, 0.05f);  // OutQuad at half way is 0.75
  StepTo(1.5);
  EXPECT_FLOAT_EQ(v, 10);
  StepTo(2.0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens_.active_count(), 0u);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalAndCallbackKeepTheirTimes) {
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
  Sequence& s = Tweens::MakeSequence();
  // On the sequence's own time line a runs 0 to 0.5, b joins it at 0 and ends at 0.25, the
  // interval fills 0.5 to 1.0, the callback sits at 1.0 with no length, and c runs 1.0 to 1.5.
  s.Append(Linear(a, 1, 0.5f)).Join(Linear(b, 1, 0.25f)).AppendInterval(0.5f);
  s.AppendCallback([&] { calls.push_back("mid " + std::to_string(engine_->clock().frame_count())); });
  s.Append(Linear(c, 1, 0.5f));
  s.OnComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(s.duration(), 1.5f);
  struct Row {
    double at;
    float a, b, c;
    size_t calls;
  };
  const Row rows[] = {{0.25, 0.5f, 1, 0, 0}, {0.5, 1, 1, 0, 0}, {0.9, 1, 1, 0, 0}, {1.0, 1, 1, 0, 1},
                      {1.25, 1, 1, 0.5f, 1}, {1.5, 1, 1, 1, 2}};
  for (const Row& r : rows) {
    StepTo(r.at);
    SCOPED_TRACE(r.at);
    EXPECT_NEAR(a, r.a, 1e-3f);
    EXPECT_NEAR(b, r.b, 1e-3f);
    EXPECT_NEAR(c, r.c, 1e-3f);
    EXPECT_EQ(calls.size(), r.calls);
  }
  EXPECT_EQ(calls.front(), "mid 60");  // at exactly one second, frame 60
}

TEST_F(TweenTest, FromStartsAtTheGivenValueAndEndsWhereTheTargetWas) {
  float v = 7;
  // From swaps the ends: the 1 passed as the end becomes the start, and the value held before, 7,
  // becomes the end.
  Linear(v, 1, 1).From().SetDelay(0.5f);
  StepTo(0.4);
  EXPECT_EQ(v, 7);  // nothing moves during the delay
  StepTo(0.5 + 1.0 / 60);
  // A linear run of 6 units over 60 frames moves 0.1 a frame, so one frame after the delay v is
  // 1.1.
  EXPECT_NEAR(v, 1 + 6.0f / 60, 1e-3f);
  StepTo(1.5);
  EXPECT_FLOAT_EQ(v, 7);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<std::pair<double, float>> samples;
  };
  // Each loop lasts 1 s. In a yoyo run the sample at 1.25 is a quarter into the way back, 1 - 0.25
  // = 0.75, and 2.25 is a quarter into the third loop, forwards again; a restart gives 0.25 at
  // 1.25.
  const Case cases[] = {
      {3, LoopType::Yoyo, {{0.5, 0.5f}, {1.25, 0.75f}, {2.25, 0.25f}, {3.0, 1.0f}}},
      {2, LoopType::Yoyo, {{1.5, 0.5f}, {2.0, 0.0f}}},  // an even number of yoyo loops ends at the start
      {2, LoopType::Restart, {{1.25, 0.25f}, {2.0, 1.0f}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.loops);
    const double t0 = engine_->clock().unscaled_time();
    float v = 0;
    int done = 0;
    Linear(v, 1, 1).SetLoops(k.loops, k.type).OnComplete([&] { ++done; });
    for (auto [at, expected] : k.samples) {
      StepTo(t0 + at);
      EXPECT_NEAR(v, expected, 1e-3f) << "at " << at;
    }
    // Steps past the end before v and done, which the tween's lambdas refer to, leave scope; done
    // counts the whole run, not each loop.
    StepTo(t0 + k.loops + 0.5);
    EXPECT_EQ(done, 1);
  }
  // Endless loops go on until killed.
  float v = 0;
  Tween& forever = Linear(v, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
  StepTo(engine_->clock().unscaled_time() + 10);
  EXPECT_TRUE(forever.active());
  forever.Kill();
}

TEST_F(TweenTest, SequencesLoopWithTheirChildren) {
  float v = 0;
  int mids = 0;
  Sequence& s = Tweens::MakeSequence();
  // Both tweens drive v: the second starts from the 1 the first left, so 0.25 s into it v is 1 + 2
  // * 0.5 = 2.
  s.Append(Linear(v, 1, 0.5f)).AppendCallback([&] { ++mids; }).Append(Linear(v, 3, 0.5f));
  s.SetLoops(2, LoopType::Restart);
  StepTo(0.25);
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  StepTo(0.75);
  EXPECT_NEAR(v, 2.0f, 1e-3f);
  StepTo(1.25);  // the second loop starts from the start values again
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  StepTo(2.5);
  EXPECT_FLOAT_EQ(v, 3);
  EXPECT_EQ(mids, 2);
}

TEST_F(TweenTest, PunchSwingsAndEndsAtItsStart) {
  GameObject* g = engine_.world().CreateGameObject("Star");
  g->transform()->SetLocalScale({2, 2, 2});
  Tweens::PunchScale(g->transform(), {0.5f, 0.5f, 0.5f}, 0.5f, 6, 0.5f);
  float lo = 2, hi = 2;
  // The punch lasts 30 frames; stopping at 29 samples only the swinging part, and the two frames
  // stepped after the loop carry it past its end.
  for (int i = 0; i < 29; ++i) {
    engine_->StepFrame();
    lo = std::min(lo, g->transform()->local_scale().x);
    hi = std::max(hi, g->transform()->local_scale().x);
  }
  EXPECT_GT(hi, 2.3f);
  EXPECT_LT(lo, 2.0f);
  EXPECT_GT(lo, 2.0f - 0.5f * 0.5f);  // swings back reach at most elasticity of the swing out
  engine_->StepFrames(2);
  EXPECT_EQ(g->transform()->local_scale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
  Canvas* canvas = test::MakeCanvas("Canvas");
  Image* bar = test::MakeImage(canvas->transform(), "Bar", {0, 0}, {100, 10});
  Image* other = test::MakeImage(canvas->transform(), "Other", {0, 0}, {100, 10});
  int done = 0;
  bar->fill_amount = 0;
  Tweens::Fill(bar, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tweens::Fade(bar, 0, 1).OnComplete([&] { ++done; });
  Tweens::Fade(other, 0, 1);
  StepTo(0.5);
  EXPECT_TRUE(tweens_.IsTweening(bar));
  EXPECT_TRUE(tweens_.IsTweening(bar->game_object()));  // the object of a target component matches
  // Kill returns how many tweens it ended: the fill and the fade of bar, not the fade of other.
  EXPECT_EQ(tweens_.Kill(bar, false), 2);
  const float held = bar->fill_amount;
  StepTo(1.5);
  EXPECT_EQ(bar->fill_amount, held);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(tweens_.IsTweening(bar));

  bar->fill_amount = 0;
  Tweens::Fill(bar, 1, 1).OnComplete([&] { ++done; });
  engine_->StepFrame();
  // With completing, the value jumps to its end and OnComplete runs inside Kill, with no further
  // frame needed.
  EXPECT_EQ(tweens_.Kill(bar->game_object(), true), 1);
  EXPECT_EQ(bar->fill_amount, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenSilently) {
  GameObject* g = engine_.world().CreateGameObject("Coin");
  bool completed = false;
  Tweens::Move(g->transform(), {10, 0, 0}, 1).OnComplete([&] { completed = true; });
  StepTo(0.3);
  engine_.world().Destroy(g);
  StepTo(2);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens_.active_count(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0, unscaled = 0;
  Linear(scaled, 1, 1);
  Linear(unscaled, 1, 1).SetUnscaled();
  StepTo(0.5);
  Time::SetTimeScale(0);
  const float held = scaled;
  // StepTo waits on unscaled time, so it still ends while the time scale is 0.
  StepTo(1.0);
  EXPECT_EQ(scaled, held);
  EXPECT_FLOAT_EQ(unscaled, 1);
  Time::SetTimeScale(1);
  StepTo(1.5);
  EXPECT_FLOAT_EQ(scaled, 1);
}

TEST_F(TweenTest, TweensMadeOrKilledDuringAStepAreSafe) {
  float a = 0, b = 0, c = 0;
  std::shared_ptr<Tween> victim;
  Tween& chain = Linear(a, 1, 0.1f);
  Tween& killer = Linear(b, 1, 1);
  Tween& killed = Linear(c, 1, 1);
  std::weak_ptr<Tween> killed_ref = killed.handle();
  // The callback may run again after the killed tween is gone; a weak reference neither keeps that
  // tween alive nor dangles, as lock() then gives null.
  killer.OnUpdate([killed_ref] {
    if (auto t = killed_ref.lock()) t->Kill();
  });
  chain.OnComplete([&] { Linear(a, 5, 0.1f); });
  StepTo(0.5);
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_EQ(c, 0);  // killed in the first step, before it moved
  EXPECT_TRUE(killed_ref.expired());
}

TEST_F(TweenTest, CounterWritesThousandsAndTypewriterRevealsCharacters) {
  const std::pair<int64_t, const char*> numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"},
                                                     {-1234567, "-1,234,567"}, {100000, "100,000"}};
  for (auto [n, text] : numbers) EXPECT_EQ(FormatThousands(n), text);

  Canvas* canvas = test::MakeCanvas("Canvas");
  auto* coins = test::MakeElement(canvas->transform(), "Coins", {0, 0}, {300, 60})->AddComponent<Text>();
  Tweens::Counter(coins, 1000, 25000, 1).SetEase(Ease::Linear);
  std::vector<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    engine_->StepFrame();
    seen.push_back(coins->text);
  }
  // 24000 over 60 frames is 400 a frame, so the thirtieth frame, index 29, shows 1000 + 12000.
  EXPECT_EQ(seen[29], "13,000");
  EXPECT_EQ(seen.back(), "25,000");

  auto* line = test::MakeElement(canvas->transform(), "Line", {0, 0}, {300, 60})->AddComponent<Text>();
  Tweens::Typewriter(line, "Größe", 0.5f);
  // Five characters in 0.5 s is one per 0.1 s, so two show after 0.2 s.
  StepTo(engine_->clock().unscaled_time() + 0.2);
  EXPECT_EQ(line->text, "Gr");
  StepTo(engine_->clock().unscaled_time() + 0.5);
  EXPECT_EQ(line->text, "Größe");
}

TEST_F(TweenTest, FlyEffectLandsEveryItemOnTheTargetAndReusesItsCopies) {
  RegisterUiClasses();
  Canvas* canvas = test::MakeCanvas("Hud");
  auto* from = test::MakeElement(canvas->transform(), "Chest", {0, -500}, {100, 100})->GetComponent<RectTransform>();
  auto* to = test::MakeElement(canvas->transform(), "Wallet", {400, 800}, {100, 100})->GetComponent<RectTransform>();
  GameObject* layer = test::MakeElement(canvas->transform(), "Fly", {0, 0}, {1080, 1920});
  Image* coin = test::MakeImage(layer->transform(), "Coin", {0, 0}, {40, 40});
  // The template is a child of layer as well, so it must be inactive for the closing check on all
  // children.
  coin->game_object()->SetActive(false);
  auto* fly = layer->AddComponent<FlyEffect>();
  fly->item_template = coin->game_object();
  std::vector<int> arrived;
  bool done = false;
  fly->Play(from, to, 4, [&](int i) { arrived.push_back(i); }, [&] { done = true; });
  EXPECT_EQ(fly->flying(), 4);
  engine_->StepFrames(30);
  EXPECT_TRUE(arrived.empty());
  engine_->StepSeconds(1.5);
  EXPECT_EQ(arrived, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(done);
  EXPECT_EQ(fly->flying(), 0);
  fly->Play(from, to, 3);
  engine_->StepFrames(5);
  // The second run of 3 takes copies from the first run's 4, so the pool has not grown.
  EXPECT_EQ(fly->pool_size(), 4u);
  // Items in flight head for the target's centre.
  engine_->StepSeconds(1.5);
  for (Transform* t : layer->transform()->children()) EXPECT_FALSE(t->game_object()->active_self());
}

}  // namespace
