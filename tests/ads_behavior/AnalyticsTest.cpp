/*
 * Checks which game events reach the attribution and social services, and under what name. The
 * fixture builds the framework and loads the module first, because the parts that receive the
 * start messages come with it. Events then go in through the BehaviorSystem facade and are read
 * back from what the SDKs recorded. The last test looks instead at the module's own object and at
 * the lists its parts registered in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_behavior/BehaviorSystemModuleAttribution.h"
#include "ads_behavior/BehaviorSystemModuleSocial.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "tests/ads_behavior/Framework.h"
#include "tests/support/LogCapture.h"

namespace {
struct Analytics : test::AdsFramework {
  Analytics() { LoadModule(); }
  // The message content is positional: app token first, then the table as JSON text. The log check
  // below searches for the beginning of this token, so the two must change together.
  void StartAttribution(const std::string& table) {
    MsgSystem::instance->SendMsg("behavior_system_adjust_init", Content({"attribution-app-token-42", table}));
  }
  void Report(const std::string& name, BehaviorParam param = {}) {
    BehaviorSystem::instance->BehaviorReport(name, param, "");
  }
  // Flattens each event to its token and parameters in their given order: level 3 and coin 7 on
  // t1x9 become "t1x9 level=3 coin=7", and an event without parameters is the bare token.
  std::vector<std::string> Tracked() const {
    std::vector<std::string> out;
    for (const auto& t : engine::AttributionSdk::Current().tracked()) {
      std::string line = t.event.event_token;
      for (const auto& [k, v] : t.event.callback_parameters) line += " " + k + "=" + v;
      out.push_back(line);
    }
    return out;
  }
};

struct TableCase {
  const char* name;
  const char* table;
  std::vector<std::string> tracked;
  bool error;
};

TEST(BehaviorSystemModuleAttribution, TracksByMappedTokenElseByNameAndSurvivesABrokenTable) {
  // No table maps b, so it goes out as "b" throughout. A list with no entries is valid and logs
  // nothing; cut-off JSON or an object in place of the list logs one error, and a falls back to
  // its own name.
  const std::vector<TableCase> cases = {
      {"mapped", R"({"tokens": [{"name": "a", "token": "t1x9"}, {"name": "c", "token": "c0"}]})",
       {"t1x9 level=3 coin=7", "b"}, false},
      {"empty table", R"({"tokens": []})", {"a level=3 coin=7", "b"}, false},
      {"first of a repeated name", R"({"tokens": [{"name": "a", "token": "first"}, {"name": "a", "token": "second"}]})",
       {"first level=3 coin=7", "b"}, false},
      {"not JSON", "{\"tokens\": [", {"a level=3 coin=7", "b"}, true},
      {"wrong shape", R"({"tokens": {"name": "a"}})", {"a level=3 coin=7", "b"}, true},
      {"no text", "", {"a level=3 coin=7", "b"}, true},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    Analytics f;
    // Made after the fixture, so errors logged while the module loads are not counted.
    test::LogCapture log;
    f.StartAttribution(c.table);
    EXPECT_TRUE(engine::AttributionSdk::Current().started()) << "the service starts whatever the table";
    EXPECT_EQ(engine::AttributionSdk::Current().config().environment, engine::AttributionEnvironment::Production);
    f.Report("a", {{"level", Variant("3")}, {"coin", Variant("7")}});
    f.Report("b");
    EXPECT_EQ(f.Tracked(), c.tracked);
    EXPECT_EQ(log.ErrorCount(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_TRUE(log.Contains("adjust_config", engine::Log::Level::Error));
    }
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find("attribution-app-token"), std::string::npos) << line.text;
  }
}

TEST(BehaviorSystemModuleAttribution, EventsBeforeTheStartGoUnderTheirOwnNameAndTheShippedTableReads) {
  Analytics f;
  // Reported before any start message: the event still reaches the SDK, which records it as not
  // started.
  f.Report("gvra_pub_progress_res");
  ASSERT_EQ(engine::AttributionSdk::Current().tracked().size(), 1u);
  EXPECT_FALSE(engine::AttributionSdk::Current().tracked()[0].started);

  auto item = BundleInfoSystem::instance->GetBundleInfoItem("adjust_config", "Config");
  ASSERT_NE(item, nullptr);
  engine::TextAsset* text = BundleInfoSystem::LoadKeyedText(item->data);
  ASSERT_NE(text, nullptr);
  test::LogCapture log;
  f.StartAttribution(text->text);
  EXPECT_EQ(log.ErrorCount(), 0u);
  EXPECT_FALSE(log.Contains("listed twice"));
  auto* module = f.Find<BehaviorSystemModuleAttribution>();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->behavior_names.size(), 15u) << "one token per game event, no repeats";
  // An unmapped name comes back unchanged, so a different result proves that the shipped table has
  // it.
  EXPECT_NE(module->GetEventToken("gvra_pub_progress_res"), "gvra_pub_progress_res");
}

TEST(BehaviorSystemModuleSocial, DropsEventsBeforeInitialisationThenLogsThemByNameToTheFile) {
  Analytics f;
  engine::SocialSdk& sdk = engine::SocialSdk::Current();
  f.Report("before");
  MsgSystem::instance->SendMsg("behavior_system_facebook_init", EmptyContent());
  // The SDK becomes ready on the frame loop, so an event in the same frame as the start message is
  // still too early.
  f.Report("same_frame");
  EXPECT_EQ(sdk.refused(), 0) << "dropped by the module, not refused by the SDK";
  f.engine->StepFrame();
  f.Report("gvra_pub_review", {{"rate_star", Variant("5")}, {"click_button", Variant("later")}});
  f.engine->StepFrame();
  // One entry means the two early events were not queued and sent later.
  ASSERT_EQ(sdk.logged().size(), 1u);
  EXPECT_EQ(sdk.logged()[0].name, "gvra_pub_review");
  EXPECT_FALSE(sdk.logged()[0].value_to_sum.has_value());
  EXPECT_EQ(sdk.logged()[0].parameters,
            (std::vector<std::pair<std::string, std::string>>{{"rate_star", "5"}, {"click_button", "later"}}));
  const std::string file = engine::Files::ReadAll(sdk.events_file());
  EXPECT_NE(file.find(R"("event_name":"gvra_pub_review")"), std::string::npos) << file;
  EXPECT_EQ(file.find("before"), std::string::npos);
}

TEST(AdsBehaviorModule, AttachesSocialAttributionAndMediationInOrderAndRegistersThem) {
  test::AdsFramework f;
  f.LoadModule();
  ASSERT_EQ(ModuleSystem::instance->module_items.size(), 1u);
  engine::GameObject* object = ModuleSystem::instance->module_items[0]->game_object();
  std::vector<std::string> types;
  for (const auto& c : object->components()) types.emplace_back(c->TypeName());
  // Takes the last three, since the object can carry other components ahead of them.
  const std::vector<std::string> tail(types.end() - 3, types.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"BehaviorSystemModuleSocial", "BehaviorSystemModuleAttribution",
                                            "AdsSystemModuleMediation"}));
  // Registration follows the attach order; mediation is absent here because it joins the ads list
  // instead.
  ASSERT_EQ(BehaviorSystem::instance->behavior_items.size(), 2u);
  EXPECT_EQ(BehaviorSystem::instance->behavior_items[0]->GetItemName(), "social");
  EXPECT_EQ(BehaviorSystem::instance->behavior_items[1]->GetItemName(), "attribution");
  ASSERT_EQ(AdsSystem::instance->ads_items.size(), 1u);
  EXPECT_EQ(AdsSystem::instance->ads_items[0]->GetItemName(), mediation_item_name);
}
}  // namespace
