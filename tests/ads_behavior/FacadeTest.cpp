/*
 * Tests the ads and behaviour facades on their own, with fake items in place of the real modules.
 * Fakes are registered under chosen names, a call goes in directly or through the named-function
 * system, and the recorded calls show which item was reached and in what order. Ads go to one
 * matching item; behaviour reports go to every item unless a name is given. The ad call log is
 * global, so tests clear it before the part they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/ads_behavior/Framework.h"
#include "tests/support/LogCapture.h"

namespace {
std::vector<std::string> g_calls;

// The label tells fakes apart in the log, while item_name is what the facade matches; several
// fakes can therefore share one name. Each query is logged as well as each show, which makes the
// order of questions testable.
class FakeAds : public AdsItem {
 public:
  std::string item_name;
  bool ready = false;
  std::string GetItemName() override {
    g_calls.push_back(label + " name");
    return item_name;
  }
  bool IsRewardAdReady() override {
    g_calls.push_back(label + " ready?");
    return ready;
  }
  void ShowRewardAd(const AdsAction& complete, const AdsAction&, const AdsAction&) override {
    g_calls.push_back(label + " show");
    // Completion runs inside the show call, so a test can check it without stepping a frame.
    if (complete) complete();
  }
  void ShowDebug() override { g_calls.push_back(label + " debug"); }
  std::string label;
};

class FakeBehavior : public BehaviorItem {
 public:
  std::string item_name;
  std::vector<std::string> reports;
  std::string GetItemName() override { return item_name; }
  void BehaviorReport(const std::string& name, const BehaviorParam& param) override {
    std::string line = name;
    for (const auto& [key, value] : param) line += " " + key + "=" + BehaviorParamText(key, value);
    reports.push_back(line);
  }
};

TEST(AdsSystem, RoutesToTheFirstReadyItemOfTheNameAskingReadinessFirst) {
  test::AdsFramework f;
  EXPECT_FALSE(AdsSystem::instance->IsRewardAdReady(mediation_item_name)) << "no implementation: never ready";
  auto make = [&](std::string label, std::string name, bool ready) {
    auto* item = f.engine.world().CreateGameObject(label)->AddComponent<FakeAds>();
    item->label = label;
    item->item_name = name;
    item->ready = ready;
    AdsSystem::instance->RegistItem(item);
  };
  make("a", "mediation", false);
  make("b", "other", true);
  make("c", "mediation", true);
  make("d", "mediation", true);
  // Drops whatever registration may have logged, leaving only the calls of the show below.
  g_calls.clear();
  int completed = 0;
  // MakeCallback binds a method to a component, so the counter has to live on one.
  struct Target : engine::Component {
    int* count = nullptr;
    void Done() { ++*count; }
  };
  auto* target = f.engine.world().CreateGameObject("target")->AddComponent<Target>();
  target->count = &completed;
  AdsSystem::instance->ShowRewardAd(MakeCallback(target, &Target::Done), nullptr, nullptr, mediation_item_name);
  // "a" is not ready and is never asked its name; "b" is ready but named otherwise; "c" matches
  // and is shown. "d" would match too, but the search has already ended.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a ready?", "b ready?", "b name", "c ready?", "c name", "c show"}));
  EXPECT_EQ(completed, 1);

  g_calls.clear();
  AdsSystem::instance->ShowRewardAd(nullptr, nullptr, nullptr, "nobody");
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), std::string("c show")), 0) << "an unknown name shows nothing";
  // FakeAds does not override the interstitial query, so this answer comes from the AdsItem base
  // class.
  EXPECT_FALSE(AdsSystem::instance->IsInterstitalAdReady(mediation_item_name)) << "the base is never ready";
}

TEST(AdsSystem, TheNamedFunctionOpensTheMediationDebugViewAndIgnoresOthers) {
  test::AdsFramework f;
  auto* item = f.engine.world().CreateGameObject("m")->AddComponent<FakeAds>();
  item->label = "m";
  item->item_name = mediation_item_name;
  AdsSystem::instance->RegistItem(item);
  g_calls.clear();
  test::LogCapture log;
  // The facade logs the unknown function name and returns null without asking any item.
  EXPECT_TRUE(APISystem::instance->CallAPI("ads_system", "show_interstitial", nullptr).is_null());
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(log.Contains("OnAPIFunction : ads_system show_interstitial"));
  EXPECT_TRUE(APISystem::instance->CallAPI("ads_system", "show_debug", nullptr).is_null());
  // The debug view is found by name alone: readiness is not asked, since it would have appeared in
  // the log.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"m name", "m debug"}));
}

TEST(BehaviorSystem, ReportsToEveryItemOrToTheNamedOneDirectlyOrThroughTheNamedFunction) {
  test::AdsFramework f;
  auto make = [&](std::string name) {
    auto* item = f.engine.world().CreateGameObject(name)->AddComponent<FakeBehavior>();
    item->item_name = name;
    BehaviorSystem::instance->RegistItem(item);
    return item;
  };
  FakeBehavior* a = make("attribution");
  FakeBehavior* s = make("social");
  // The empty name reaches both items, and the integer 4 must be written the same way as text
  // would be.
  BehaviorSystem::instance->BehaviorReport("e1", {{"level", Variant("3")}, {"n", Variant(int32_t{4})}}, "");
  BehaviorSystem::instance->BehaviorReport("e2", {}, "attribution");

  // The parameters are a map, so they cross the named-function call boxed in a shared pointer.
  auto param = std::make_shared<BehaviorParam>(BehaviorParam{{"k", Variant("v")}});
  APISystem::instance->CallAPI("behavior_system", "behavior_report", Content({"e3", Variant::Box(param)}));
  // Null in place of the parameters counts as an empty set, and the optional third argument limits
  // the report to one item.
  APISystem::instance->CallAPI("behavior_system", "behavior_report", Content({"e4", nullptr, "social"}));
  EXPECT_EQ(a->reports, (std::vector<std::string>{"e1 level=3 n=4", "e2", "e3 k=v"}));
  EXPECT_EQ(s->reports, (std::vector<std::string>{"e1 level=3 n=4", "e3 k=v", "e4"}));
  // The item name may be left out, as with e3, but the parameter slot may not: it is read by
  // index, so it has to be given even when null.
  EXPECT_THROW(APISystem::instance->CallAPI("behavior_system", "behavior_report", Content({"e5"})), std::out_of_range);
  EXPECT_TRUE(APISystem::instance->CallAPI("behavior_system", "other", nullptr).is_null());
}

// A facade that is gone leaves its registration behind (nothing unregisters): a call through it
// then reaches nothing and gives null, rather than a destroyed component.
TEST(AdsSystem, CallsToAFacadeThatIsGoneGiveNull) {
  for (const char* system : {APIString::ads_system, APIString::behavior_system}) {
    SCOPED_TRACE(system);
    test::AdsFramework f;
    // Comparing as std::string compares the text; two const char pointers would compare addresses.
    const bool ads = system == std::string(APIString::ads_system);
    f.engine.world().Destroy(ads ? AdsSystem::instance->game_object() : BehaviorSystem::instance->game_object());
    // The call comes a frame after Destroy, once the engine has had the chance to remove the
    // object.
    f.engine->StepFrame();
    test::LogCapture log;
    // Both leading arguments are supplied, so behavior_report could not throw for a missing one
    // and blur the result.
    EXPECT_TRUE(APISystem::instance->CallAPI(system, ads ? "show_debug" : "behavior_report", Content({"e", nullptr}))
                    .is_null());
    EXPECT_FALSE(log.Contains("OnAPIFunction")) << "nothing of the destroyed facade ran";
  }
}
}  // namespace
