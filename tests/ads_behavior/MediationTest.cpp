/*
 * Drives ad loading, retries and showing through the mediation module against a scripted SDK.
 * Loading needs two things, in either order: the SDK reporting ready, set off by the initor
 * component, and the message with the ad units. Scripts decide how long a load takes and how its
 * ad ends, so the tests set them before the load they are meant for. Results come back on the
 * frame loop, so tests step the engine and then read the SDK's request log or the actions noted by
 * Calls. The retry count is shared between the ad kinds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_behavior/AdsMediationInitor.h"
#include "ads_behavior/AdsSystemModuleMediation.h"
#include "engine/core/Log.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/core/Clock.h"
#include "tests/ads_behavior/Framework.h"
#include "tests/support/LogCapture.h"

namespace {
using engine::AdKind;
using engine::AdRequest;
using engine::AdScript;

// In seconds, some 31 years: a load with this latency gets no answer within a test, which takes
// its ad kind out of play.
constexpr double kNever = 1e9;

// Records which show action ran, in order.
struct Calls : engine::Component {
  std::vector<std::string> calls;
  void Complete() { calls.push_back("complete"); }
  void Failed() { calls.push_back("failed"); }
  void Close() { calls.push_back("close"); }
};

struct Mediation : test::AdsFramework {
  engine::AdMediationSdk& sdk = engine::AdMediationSdk::Current();
  AdsSystemModuleMediation* module = nullptr;
  Calls* calls = engine.world().CreateGameObject("calls")->AddComponent<Calls>();
  // With no latency the SDK answers within the two frames that StartSdk steps.
  Mediation() { sdk.init_latency = 0; }
  void Load() {
    LoadModule();
    module = Find<AdsSystemModuleMediation>();
  }
  void StartSdk() {
    engine.world().CreateGameObject("AdsMediationInitor")->AddComponent<AdsMediationInitor>()->sdk_key = "key-for-tests-0000";
    engine->StepFrames(2);  // the initor starts before its first frame; the SDK answers on the frame loop
  }
  // Positional: the SDK key, then the interstitial, rewarded and app-open units.
  void SendUnits() { MsgSystem::instance->SendMsg("ads_system_max_init", Content({"key-for-tests-0000", "in", "rw", "open"})); }
  // The units go out before the SDK is up, so the first loads begin during the frames that
  // StartSdk steps.
  void Start() {
    Load();
    SendUnits();
    StartSdk();
  }
  std::vector<std::string> Loads() const {
    std::vector<std::string> out;
    for (const AdRequest& r : sdk.requests())
      if (r.op == AdRequest::Op::Load) out.push_back(std::string(engine::AdKindName(r.kind)) + " " + r.ad_unit);
    return out;
  }
  /// Game-time gaps between successive loads of one kind.
  std::vector<double> Gaps(AdKind kind) const {
    std::vector<double> times, gaps;
    for (const AdRequest& r : sdk.requests())
      if (r.op == AdRequest::Op::Load && r.kind == kind) times.push_back(r.time);
    // n loads give n - 1 gaps: loads at 0, 2 and 6 s give 2 and 4. With one load or none the
    // result is empty.
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }
  void ShowReward() {
    AdsSystem::instance->ShowRewardAd(MakeCallback(calls, &Calls::Complete), MakeCallback(calls, &Calls::Failed),
                                      MakeCallback(calls, &Calls::Close), mediation_item_name);
  }
  void ShowInterstitial() {
    AdsSystem::instance->ShowInterstitialAd(MakeCallback(calls, &Calls::Complete), MakeCallback(calls, &Calls::Failed),
                                            MakeCallback(calls, &Calls::Close), mediation_item_name);
  }
};

const std::vector<std::string> kFirstLoads = {"interstitial in", "rewarded rw", "app_open open"};

TEST(AdsSystemModuleMediation, StartsLoadingOnlyOnceBothTheSdkAndTheUnitsAreThereInEitherOrder) {
  {
    SCOPED_TRACE("units first");
    Mediation m;
    m.Load();
    m.SendUnits();
    m.engine->StepFrames(3);
    EXPECT_TRUE(m.Loads().empty());
    m.StartSdk();
    EXPECT_EQ(m.Loads(), kFirstLoads);
    EXPECT_TRUE(m.module->is_sdk_init_success && m.module->is_sdk_init_msg);
  }
  {
    SCOPED_TRACE("SDK ready before the module loads: the bulletin reaches it");
    Mediation m;
    test::LogCapture log;
    m.StartSdk();
    EXPECT_TRUE(log.Contains("正在初始化"));
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find("key-for-tests"), std::string::npos) << line.text;
    // The SDK became ready before the module existed, yet the module still learns of it on
    // loading.
    m.Load();
    EXPECT_TRUE(m.module->is_sdk_init_success);
    EXPECT_TRUE(m.Loads().empty());
    // No frame is stepped after this, so the loads must start within the message call itself.
    m.SendUnits();
    EXPECT_EQ(m.Loads(), kFirstLoads);
    EXPECT_TRUE(log.Contains("LoadInterstitial : in"));
  }
}

TEST(AdsSystemModuleMediation, FailedLoadsRetryAfterADoublingDelayCappedAt64Seconds) {
  Mediation m;
  m.sdk.SetDefaultScript(AdKind::Interstitial, AdScript{.latency = 0, .fill = false});
  // The other kinds stay silent because the retry count is shared: their failures would raise it
  // and a success would reset it.
  m.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = kNever});
  m.sdk.SetDefaultScript(AdKind::AppOpen, AdScript{.latency = kNever});
  m.Start();
  // The seven expected delays add up to 190 s, so 200 s covers them.
  m.engine->StepSeconds(200);
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
  const std::vector<double> gaps = m.Gaps(AdKind::Interstitial);
  ASSERT_GE(gaps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Each retry lands in the first frame at or past its delay (a frame is 1/60 s).
    EXPECT_GE(gaps[i], expected[i] - 1e-4) << "retry " << i + 1;
    EXPECT_LE(gaps[i], expected[i] + 2.0 / 60.0) << "retry " << i + 1;
  }
  // Far past the cap, where plain doubling would give a number near 2 to the power of 100.
  EXPECT_EQ(AdsSystemModuleMediation::RetryDelay(100), 64.0f);
}

TEST(AdsSystemModuleMediation, AnySuccessfulLoadResetsTheSharedRetryCount) {
  Mediation m;
  m.sdk.SetDefaultScript(AdKind::Interstitial, AdScript{.latency = 0, .fill = false});
  // Script answers one load; the default set next answers the ones after it.
  m.sdk.Script(AdKind::Rewarded, AdScript{.latency = 10});  // lands between the third and fourth failure
  m.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = kNever});
  m.sdk.SetDefaultScript(AdKind::AppOpen, AdScript{.latency = kNever});
  m.Start();
  m.engine->StepSeconds(25);
  // Failures fall at 0, 2, 6 and 14 s. The success at 10 s does not shorten the 8 s retry already
  // set at 6 s, but the failure at 14 s counts from the start again and waits 2 s, and the next
  // one 4 s.
  const std::vector<double> expected = {2, 4, 8, 2, 4};
  const std::vector<double> gaps = m.Gaps(AdKind::Interstitial);
  ASSERT_GE(gaps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 2.0 / 60.0) << "retry " << i + 1;
}

TEST(AdsSystemModuleMediation, ScheduledRetriesStandStillWhileTheGameIsPaused) {
  Mediation m;
  m.sdk.SetDefaultScript(AdKind::Interstitial, AdScript{.latency = 0, .fill = false});
  m.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = kNever});
  m.sdk.SetDefaultScript(AdKind::AppOpen, AdScript{.latency = kNever});
  m.Start();
  // Spends 1 s of the 2 s delay; after the pause, 0.9 s brings it to 1.9 s and 0.2 s more to 2.1
  // s, past the end.
  m.engine->StepSeconds(1);
  engine::Time::SetTimeScale(0);
  m.engine->StepSeconds(30);
  EXPECT_EQ(m.Gaps(AdKind::Interstitial).size(), 0u) << "no retry while paused";
  engine::Time::SetTimeScale(1);
  m.engine->StepSeconds(0.9);
  EXPECT_EQ(m.Gaps(AdKind::Interstitial).size(), 0u);
  m.engine->StepSeconds(0.2);
  EXPECT_EQ(m.Gaps(AdKind::Interstitial).size(), 1u) << "the 2 s of game time ran out";
}

struct ShowCase {
  const char* name;
  AdKind kind;
  AdScript script;
  std::vector<std::string> calls;
};

TEST(AdsSystemModuleMediation, EveryShowOutcomeRunsItsActionAndTheAdIsLoadedAgain) {
  // A click adds no action. An early close gives close without complete, and a display failure
  // gives failed alone, with no close.
  const std::vector<ShowCase> cases = {
      {"rewarded, watched", AdKind::Rewarded, {.latency = 0}, {"complete", "close"}},
      {"rewarded, clicked", AdKind::Rewarded, {.latency = 0, .clicked = true}, {"complete", "close"}},
      {"rewarded, closed early", AdKind::Rewarded, {.latency = 0, .closes_early = true}, {"close"}},
      {"rewarded, display fails", AdKind::Rewarded, {.latency = 0, .display_fails = true}, {"failed"}},
      {"interstitial, shown", AdKind::Interstitial, {.latency = 0}, {"complete", "close"}},
      {"interstitial, display fails", AdKind::Interstitial, {.latency = 0, .display_fails = true}, {"failed"}},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Mediation m;
    // Later loads get zero latency too, so the replacement ad is ready by the final check; the
    // case's own script applies to the first ad of its kind.
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
      m.sdk.SetDefaultScript(kind, AdScript{.latency = 0});
    m.sdk.Script(c.kind, c.script);
    m.Start();
    m.engine->StepFrame();
    const std::string unit = c.kind == AdKind::Rewarded ? "rw" : "in";
    ASSERT_TRUE(m.sdk.IsReady(c.kind, unit));
    if (c.kind == AdKind::Rewarded) {
      ASSERT_TRUE(AdsSystem::instance->IsRewardAdReady(mediation_item_name));
      m.ShowReward();
    } else {
      ASSERT_TRUE(AdsSystem::instance->IsInterstitalAdReady(mediation_item_name));
      m.ShowInterstitial();
    }
    EXPECT_TRUE(m.calls->calls.empty()) << "nothing runs inside the show call";
    m.engine->StepFrames(3);
    EXPECT_EQ(m.calls->calls, c.calls);
    EXPECT_TRUE(m.sdk.IsReady(c.kind, unit)) << "a used or failed ad is replaced";
  }
}

TEST(AdsSystemModuleMediation, AnEarlyCloseKeepsTheRewardActionUntilTheNextShowAndNotReadyCallsNothing) {
  Mediation m;
  // The first ad closes early; its replacement takes 5 s, which leaves a stretch with nothing
  // ready.
  m.sdk.Script(AdKind::Rewarded, AdScript{.latency = 0, .closes_early = true});
  m.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = 5});
  m.Start();
  m.engine->StepFrame();
  m.ShowReward();
  m.engine->StepFrames(2);
  EXPECT_EQ(m.calls->calls, std::vector<std::string>{"close"});
  EXPECT_TRUE(static_cast<bool>(m.module->on_reward_play_complete)) << "no reward event came to use it";
  ASSERT_FALSE(AdsSystem::instance->IsRewardAdReady(mediation_item_name)) << "the next ad is still loading";
  m.ShowReward();  // the facade finds no ready item
  m.engine->StepSeconds(6);  // the next ad loads, but nothing was shown
  EXPECT_EQ(m.calls->calls, std::vector<std::string>{"close"}) << "a show with nothing ready calls nothing";
  // The show asked for while nothing was ready stopped at the facade, so the SDK has seen just the
  // first one.
  EXPECT_EQ(std::count_if(m.sdk.requests().begin(), m.sdk.requests().end(),
                          [](const AdRequest& r) { return r.op == AdRequest::Op::Show; }),
            1);
  // Asked directly while not ready, the module forgets the stale actions.
  m.sdk.Script(AdKind::Rewarded, AdScript{.latency = 5});
  m.ShowReward();  // uses the ad that loaded: a new show replaces the stale actions
  m.engine->StepFrames(2);
  // The first close is from the earlier show; the complete action kept from that show does not run
  // late, so complete appears once.
  EXPECT_EQ(m.calls->calls, (std::vector<std::string>{"close", "complete", "close"}));
  // Goes round the facade's ready check to reach the module itself, while the replacement still
  // has most of its 5 s to load.
  m.module->ShowRewardAd(MakeCallback(m.calls, &Calls::Complete), nullptr, nullptr);
  EXPECT_FALSE(static_cast<bool>(m.module->on_reward_play_complete)) << "not ready: nothing is kept";
}

TEST(AdsSystemModuleMediation, ARepeatedStartMessageDoesNotPayTheRewardTwice) {
  Mediation m;
  m.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = 0});
  m.Start();
  // If the module subscribed to the SDK's events again on this message, one watched ad would run
  // its actions twice.
  m.SendUnits();
  m.engine->StepFrame();
  m.ShowReward();
  m.engine->StepFrames(2);
  EXPECT_EQ(m.calls->calls, (std::vector<std::string>{"complete", "close"}));
}

TEST(AdsSystemModuleMediation, ShowDebugOpensTheSdksDebuggerAndAppOpenAdsShowWhenReady) {
  Mediation m;
  m.sdk.SetDefaultScript(AdKind::AppOpen, AdScript{.latency = 0});
  m.Start();
  m.engine->StepFrame();
  APISystem::instance->CallAPI("ads_system", "show_debug", nullptr);
  EXPECT_EQ(m.sdk.requests().back().op, AdRequest::Op::Debugger);
  ASSERT_TRUE(AdsSystem::instance->IsOpenAdReady(mediation_item_name));
  AdsSystem::instance->ShowOpenAd(MakeCallback(m.calls, &Calls::Complete), MakeCallback(m.calls, &Calls::Failed),
                                  MakeCallback(m.calls, &Calls::Close), mediation_item_name);
  m.engine->StepFrames(3);
  EXPECT_EQ(m.calls->calls, std::vector<std::string>{"complete"}) << "app-open ads use the completion action only";
  // The ad just shown has been replaced, as happens for the other two kinds.
  EXPECT_TRUE(m.sdk.IsReady(AdKind::AppOpen, "open"));
}
}  // namespace
