#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
using engine::AdKind;
using engine::AdMediationSdk;
using engine::AdScript;

// Records every event of every kind as "kind:event".
struct Recorder {
  std::vector<std::string> events;
  // The handlers capture this, so the recorder must stay at one address and outlive every frame
  // that can still deliver events. The kind's name is copied into each handler because an event
  // carries the ad unit but not the kind.
  explicit Recorder(AdMediationSdk& sdk) {
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
      const std::string k = engine::AdKindName(kind);
      engine::AdListener l;
      l.on_loaded = [this, k](const std::string&) { events.push_back(k + ":loaded"); };
      l.on_load_failed = [this, k](const std::string&, const engine::AdError& e) {
        events.push_back(k + ":load_failed " + std::to_string(e.code));
      };
      l.on_displayed = [this, k](const std::string&) { events.push_back(k + ":displayed"); };
      l.on_display_failed = [this, k](const std::string&, const engine::AdError& e) {
        events.push_back(k + ":display_failed " + std::to_string(e.code));
      };
      l.on_clicked = [this, k](const std::string&) { events.push_back(k + ":clicked"); };
      l.on_hidden = [this, k](const std::string&) { events.push_back(k + ":hidden"); };
      l.on_reward_received = [this, k](const std::string&) { events.push_back(k + ":reward"); };
      l.on_revenue_paid = [this, k](const std::string&, double) { events.push_back(k + ":revenue"); };
      sdk.Subscribe(kind, l);
    }
  }
  // Moves the list out and leaves an empty one, so the next call returns just what arrived in
  // between.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Members are built in declaration order, and the order matters: the engine must exist before
// Current() can find its SDK, and the SDK before the recorder can subscribe to it.
struct Fixture {
  test::TestEngine engine;
  AdMediationSdk& sdk = AdMediationSdk::Current();
  Recorder rec{sdk};
  Fixture() {
    // Even with zero latency the SDK becomes ready in a frame, not inside the call. Without the
    // step below, a test's first load would be refused.
    sdk.init_latency = 0;
    sdk.InitializeSdk();
    engine->StepFrame();
  }
};

TEST(AdMediationSdk, EventsArriveOnTheFrameLoopAfterTheScriptedLatencyNeverInsideTheCall) {
  test::TestEngine engine;
  AdMediationSdk& sdk = AdMediationSdk::Current();
  Recorder rec(sdk);
  bool initialised = false;
  sdk.SubscribeInitialized([&] { initialised = true; });
  sdk.SetSdkKey("0123456789abcdef-secret-key");
  sdk.InitializeSdk();
  EXPECT_FALSE(sdk.IsInitialized()) << "initialisation answers later";
  sdk.Load(AdKind::Interstitial, "in");  // before initialisation: refused
  engine->StepSeconds(0.2);
  EXPECT_TRUE(initialised);
  // The refused load is not held back and retried once initialisation is done: this failure is the
  // sole event of the 0.2 s.
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"interstitial:load_failed -5601"});

  // A load now takes 1 s. Stepping 0.9 s falls short and 1.1 s in total is enough, with a margin
  // on both sides so that frame rounding can't decide the result.
  sdk.Script(AdKind::Interstitial, AdScript{.latency = 1.0});
  sdk.Load(AdKind::Interstitial, "in");
  sdk.Load(AdKind::Interstitial, "in");  // already loading: ignored
  EXPECT_TRUE(rec.events.empty());
  engine->StepSeconds(0.9);
  EXPECT_FALSE(sdk.IsReady(AdKind::Interstitial, "in"));
  engine->StepSeconds(0.2);
  EXPECT_TRUE(sdk.IsReady(AdKind::Interstitial, "in"));
  EXPECT_FALSE(sdk.IsReady(AdKind::Interstitial, "other")) << "readiness is per ad unit";
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"interstitial:loaded"}) << "one load, however often asked";

  sdk.Show(AdKind::Interstitial, "in");
  EXPECT_TRUE(rec.events.empty()) << "no event inside Show";
  EXPECT_FALSE(sdk.IsReady(AdKind::Interstitial, "in")) << "a shown ad is used up";
  engine->StepFrame();
  // With no overlay set, the ad opens and closes by itself, so the whole show fits into one frame.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial:displayed", "interstitial:revenue", "interstitial:hidden"}));

  sdk.Show(AdKind::Interstitial, "in");
  engine->StepFrame();
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"interstitial:display_failed -24"}) << "showing with nothing ready";
}

// One row of the outcome table. If the script fills, events lists what Show yields, the load's own
// event having been taken off before; if it doesn't, events lists what the load yields.
struct ShowCase {
  const char* name;
  AdKind kind;
  AdScript script;
  std::vector<std::string> events;
};

TEST(AdMediationSdk, ScriptedShowOutcomes) {
  // Script fields left out keep their defaults, so a row changes just what it is about. Against
  // the first row, closing early drops the reward alone, a click adds an event between revenue and
  // reward, and a failed display replaces the whole list.
  const std::vector<ShowCase> cases = {
      {"rewarded watched", AdKind::Rewarded, {.latency = 0}, {"rewarded:displayed", "rewarded:revenue", "rewarded:reward", "rewarded:hidden"}},
      {"rewarded closed early", AdKind::Rewarded, {.latency = 0, .closes_early = true}, {"rewarded:displayed", "rewarded:revenue", "rewarded:hidden"}},
      {"rewarded clicked", AdKind::Rewarded, {.latency = 0, .clicked = true},
       {"rewarded:displayed", "rewarded:revenue", "rewarded:clicked", "rewarded:reward", "rewarded:hidden"}},
      {"display fails", AdKind::Rewarded, {.latency = 0, .display_fails = true}, {"rewarded:display_failed -4205"}},
      {"no fill", AdKind::AppOpen, {.latency = 0, .fill = false}, {"app_open:load_failed 204"}},
      {"app-open shown", AdKind::AppOpen, {.latency = 0}, {"app_open:displayed", "app_open:revenue", "app_open:hidden"}},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine, and with it a new SDK, for each row: no script, loaded ad or event carries
    // over to the next.
    Fixture f;
    f.sdk.Script(c.kind, c.script);
    f.sdk.Load(c.kind, "unit");
    f.engine->StepFrame();
    std::vector<std::string> loaded = f.rec.Take();
    if (c.script.fill) {
      // A script whose display fails still loads normally; its failure comes out of Show. That is
      // why the load is checked by count here and the row's list is kept for the show.
      EXPECT_EQ(loaded.size(), 1u);
      f.sdk.Show(c.kind, "unit");
      f.engine->StepFrame();
      EXPECT_EQ(f.rec.Take(), c.events);
    } else {
      EXPECT_EQ(loaded, c.events);
    }
    // Must hold on every path: after a finished show, after a failed display and after a load that
    // led to no show.
    EXPECT_FALSE(f.sdk.showing());
  }
}

TEST(AdMediationSdk, HandlersThatLoadOrFailDoNotReenterAndDoNotStopOtherHandlers) {
  Fixture f;
  int loads_seen = 0;
  engine::AdListener reloader;
  reloader.on_loaded = [&](const std::string&) {
    // Counted before the throw, so the count proves that the handler ran although it never
    // finishes.
    ++loads_seen;
    throw std::runtime_error("handler fault");
  };
  // Asks for the next ad from inside an event, while the SDK is still delivering it.
  reloader.on_hidden = [&](const std::string& unit) { f.sdk.Load(AdKind::Rewarded, unit); };
  f.sdk.Subscribe(AdKind::Rewarded, reloader);
  f.sdk.Script(AdKind::Rewarded, AdScript{.latency = 0});
  f.sdk.Load(AdKind::Rewarded, "rw");
  test::LogCapture log;
  f.engine->StepFrame();
  EXPECT_EQ(loads_seen, 1);
  EXPECT_EQ(f.rec.Take(), std::vector<std::string>{"rewarded:loaded"}) << "the other subscriber still heard it";
  EXPECT_TRUE(log.Contains("handler fault"));
  // Gives zero latency to the reload that on_hidden will ask for, so one further frame is enough
  // to see its answer.
  f.sdk.SetDefaultScript(AdKind::Rewarded, AdScript{.latency = 0});
  f.sdk.Show(AdKind::Rewarded, "rw");
  f.engine->StepFrame();
  // With hidden as the last event, the load requested by its handler has added nothing in this
  // frame. An answer given at once would have put rewarded:loaded behind it.
  EXPECT_EQ(f.rec.Take().back(), "rewarded:hidden");
  EXPECT_TRUE(f.rec.events.empty()) << "the reload asked for in a handler answers in a later frame";
  f.engine->StepFrame();
  EXPECT_EQ(f.rec.Take(), std::vector<std::string>{"rewarded:loaded"});
}

// Records calls in place of drawing. Nothing in it closes an ad, so a shown one stays up until the
// test calls CloseShownAd. The reward time is cut to whole seconds: 5.0 gives "open rewarded rw
// 5".
struct Overlay : engine::AdOverlay {
  std::vector<std::string> calls;
  void OpenAd(AdKind kind, const std::string& unit, double reward_after) override {
    calls.push_back(std::string("open ") + engine::AdKindName(kind) + " " + unit + " " + std::to_string(int(reward_after)));
  }
  void CloseAd() override { calls.push_back("close"); }
  void OpenDebugger(const std::string& report) override { calls.push_back("debugger " + report); }
};

TEST(AdMediationSdk, WithAnOverlayTheAdStaysUntilClosedAndRewardsOnlyWhenWatched) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "closed after the reward time" : "closed before it");
    Fixture f;
    Overlay overlay;
    f.sdk.SetOverlay(&overlay);
    // The reward is due after 5 s. Stepping 6 s passes that and 2 s does not; the two runs differ
    // in nothing else and may differ only in the reward event.
    f.sdk.Script(AdKind::Rewarded, AdScript{.latency = 0, .watch_seconds = 5});
    f.sdk.Load(AdKind::Rewarded, "rw");
    f.engine->StepFrame();
    f.rec.Take();
    f.sdk.Show(AdKind::Rewarded, "rw");
    f.engine->StepSeconds(watched ? 6 : 2);
    EXPECT_TRUE(f.sdk.showing()) << "only the player closes it";
    EXPECT_EQ(overlay.calls, std::vector<std::string>{"open rewarded rw 5"});
    f.sdk.CloseShownAd();
    f.sdk.CloseShownAd();  // a double press closes once
    f.engine->StepFrame();
    EXPECT_FALSE(f.sdk.showing());
    EXPECT_EQ(overlay.calls.back(), "close");
    // The reward comes after the revenue and before hidden. A single hidden in the list also
    // proves that the second CloseShownAd reported nothing.
    std::vector<std::string> expected = {"rewarded:displayed", "rewarded:revenue"};
    if (watched) expected.push_back("rewarded:reward");
    expected.push_back("rewarded:hidden");
    EXPECT_EQ(f.rec.Take(), expected);
  }
}

TEST(AdMediationSdk, DebuggerViewGoesToTheOverlayAndKeysNeverReachTheLog) {
  test::TestEngine engine;
  // Capturing starts before the key is set, so whatever SetSdkKey and InitializeSdk log is seen.
  test::LogCapture log;
  AdMediationSdk& sdk = AdMediationSdk::Current();
  Overlay overlay;
  sdk.SetOverlay(&overlay);
  sdk.SetSdkKey("very-secret-mediation-key-1234");
  sdk.init_latency = 0;
  sdk.InitializeSdk();
  engine->StepFrame();
  sdk.Load(AdKind::Interstitial, "in");
  // No frame has passed since the load, so the report must show it as still loading.
  sdk.ShowMediationDebugger();
  ASSERT_EQ(overlay.calls.size(), 1u);
  EXPECT_NE(overlay.calls[0].find("interstitial in: loading"), std::string::npos) << overlay.calls[0];
  // The loop alone would also pass on an empty log. The check after it closes that gap: the key
  // must have been logged in masked form, with only its last four characters, 1234, left.
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("very-secret"), std::string::npos) << line.text;
  EXPECT_TRUE(log.Contains("****1234"));
  EXPECT_EQ(sdk.sdk_key(), "very-secret-mediation-key-1234");
}

TEST(AdMediationSdk, EachEngineHasItsOwnSdk) {
  {
    test::TestEngine first;
    AdMediationSdk::Current().Load(AdKind::Rewarded, "rw");
    // The request is on record although this SDK was never initialised: requests() holds what was
    // asked for, not what was accepted.
    EXPECT_EQ(AdMediationSdk::Current().requests().size(), 1u);
  }
  EXPECT_THROW(AdMediationSdk::Current(), std::logic_error) << "no engine, no SDK";
  test::TestEngine second;
  // Find() comes before any Current() call on this engine, so the SDK can't owe its existence to
  // that lookup.
  EXPECT_EQ(AdMediationSdk::Find(), &second->services().Get<AdMediationSdk>()) << "built with the engine";
  EXPECT_TRUE(AdMediationSdk::Current().requests().empty());
  EXPECT_FALSE(AdMediationSdk::Current().IsInitialized());
}
}  // namespace
