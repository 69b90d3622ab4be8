/*
 * Checks how a flow run gathers, orders and stops its units, and how tag changes reach their
 * listeners. Each test builds a fixture, Flows or Tags, that empties the shared log and creates
 * the system in its own engine. Flow tests register masters, whose unit lists feed RunFlow, then
 * check the build order in the log and the order of the returned reports. Tag tests register
 * callbacks of local listeners and read from the log who was called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/FlowSystem.h"
#include "runtime/TagSystem.h"
#include "tests/support/ListChangeCases.h"
#include "tests/support/TestEngine.h"

namespace {
std::vector<std::string> g_log;

/// A master that records when it builds, then does what the base does.
class LoggingMaster : public FlowUnitMaster {
 public:
  std::function<void()> act;
  void OnBuildFlow(engine::Component* from_whom, engine::Component* to_whom, engine::Component* by_what,
                   const FlowParam& param, std::vector<engine::Handle<FlowUnit>>& unit_list) override {
    g_log.push_back("build " + name());
    // Runs after the log entry and before the base call, so a throwing act leaves a "build" line
    // but adds no units.
    if (act) act();
    FlowUnitMaster::OnBuildFlow(from_whom, to_whom, by_what, param, unit_list);
  }
};

/// A unit that reports like the base and may end the run.
class EndingUnit : public FlowUnit {
 public:
  bool ends = false;
  bool OnRunFlow(engine::Component* from_whom, engine::Component* to_whom, engine::Component* by_what,
                 const FlowParam& param, std::vector<engine::Handle<FlowUnit>>& unit_list,
                 std::vector<FlowUnitReport>& unit_reports) override {
    FlowUnit::OnRunFlow(from_whom, to_whom, by_what, param, unit_list, unit_reports);
    // The base has already added its report by now, so the unit that ends the run still appears in
    // the result.
    return ends;
  }
};

struct Flows {
  test::TestEngine engine;
  FlowSystem* flows;
  Flows() {
    g_log.clear();
    flows = engine.world().CreateGameObject("FlowSystem")->AddComponent<FlowSystem>();
  }
  LoggingMaster* Master(const std::string& name, int32_t priority) {
    auto* m = engine.world().CreateGameObject(name)->AddComponent<LoggingMaster>();
    m->priority = priority;
    return m;
  }
  EndingUnit* Unit(const std::string& name, int32_t priority) {
    auto* u = engine.world().CreateGameObject(name)->AddComponent<EndingUnit>();
    u->priority = priority;
    return u;
  }
};

std::vector<std::string> Reporters(const std::vector<FlowUnitReport>& reports) {
  std::vector<std::string> out;
  for (const auto& r : reports) out.push_back(r.report_unit->name());
  return out;
}

TEST(FlowSystem, MastersBuildByPriorityAndUnitsRunByPriorityUntilOneEndsTheRun) {
  Flows f;
  EXPECT_EQ(FlowSystem::instance, f.flows);
  LoggingMaster* low = f.Master("low", 50);
  LoggingMaster* high = f.Master("high", 200);
  LoggingMaster* idle = f.Master("idle", 100);
  EndingUnit* actor = f.Unit("actor", 10);
  EndingUnit* target = f.Unit("target", 300);
  EndingUnit* tool = f.Unit("tool", 10);
  EndingUnit* bystander = f.Unit("bystander", 1000);
  // The masters build in the order 200, 100, 50. Bystander has the highest unit priority, 1000,
  // but is neither source, target nor tool of the run and so drops out. That leaves target (300),
  // then actor and tool, both 10.
  low->flow_units = {actor, tool, bystander};
  high->flow_units = {target};
  idle->flow_units = {bystander};
  f.flows->RegistFlowMaster("hit", low);
  f.flows->RegistFlowMaster("hit", high);
  f.flows->RegistFlowMaster("hit", idle);
  f.flows->RegistFlowMaster("hit", low);
  ASSERT_EQ(f.flows->GetFlowMasters("hit").size(), 3u) << "registering again only re-sorts";

  const FlowParam param = std::make_shared<std::map<std::string, Variant>>();
  std::vector<FlowUnitReport> reports = f.flows->RunFlow("hit", actor, target, tool, param);
  EXPECT_EQ(g_log, (std::vector<std::string>{"build high", "build idle", "build low"}));
  EXPECT_EQ(Reporters(reports), (std::vector<std::string>{"target", "actor", "tool"}))
      << "only participants take part; equal priorities keep the order they were added in";
  ASSERT_NE(reports[0].report_param, nullptr);
  EXPECT_TRUE(reports[0].report_param->empty());
  EXPECT_NE(reports[0].report_param, reports[1].report_param) << "a new map per report";

  // Actor and tool tie at priority 10 and actor was added first, so ending at actor cuts off
  // exactly the tool.
  actor->ends = true;
  EXPECT_EQ(Reporters(f.flows->RunFlow("hit", actor, target, tool, param)), (std::vector<std::string>{"target", "actor"}))
      << "units after the one that ends the run add no report";

  // High now lists target twice, and the next run passes no tool, so tool drops out just as
  // bystander does.
  high->flow_units = {target, target};
  f.flows->RegistFlowMaster("hit", high);
  f.flows->RegistFlowMaster("other", high);
  actor->ends = false;
  EXPECT_EQ(Reporters(f.flows->RunFlow("hit", actor, target, nullptr, param)),
            (std::vector<std::string>{"target", "target", "actor"}))
      << "a unit listed twice takes part twice";
  // Without a flow name the master leaves both flows it was registered for: "hit" goes from three
  // to two, "other" from one to none.
  f.flows->RemoveFlowMaster(high);
  EXPECT_EQ(f.flows->GetFlowMasters("hit").size(), 2u);
  EXPECT_TRUE(f.flows->GetFlowMasters("other").empty());
  f.flows->RemoveFlowMaster("hit", low);
  EXPECT_EQ(f.flows->GetFlowMasters("hit").size(), 1u);
  EXPECT_EQ(f.flows->GetFlowMasters("hit")[0].Get(), idle);
}

TEST(FlowSystem, UnregisteredFlowsRunNothingAndErrorsReachTheCaller) {
  Flows f;
  EXPECT_TRUE(f.flows->RunFlow("nothing", nullptr, nullptr, nullptr, nullptr).empty());
  // Appending to the returned list must not register the master: the next run stays empty and
  // flow_masters gains no key, not even from the lookup.
  f.flows->GetFlowMasters("nothing").emplace_back(f.Master("stray", 1));
  EXPECT_TRUE(f.flows->RunFlow("nothing", nullptr, nullptr, nullptr, nullptr).empty())
      << "the list handed out for an unregistered flow is not stored";
  EXPECT_EQ(f.flows->flow_masters.count("nothing"), 0u);

  LoggingMaster* failing = f.Master("failing", 1);
  failing->act = [] { throw std::runtime_error("master failed"); };
  f.flows->RegistFlowMaster("hit", failing);
  EXPECT_THROW(f.flows->RunFlow("hit", nullptr, nullptr, nullptr, nullptr), std::runtime_error);
}

TEST(FlowSystem, AMasterThatChangesTheMastersWhileBuildingTakesEffectFromTheNextRun) {
  Flows f;
  LoggingMaster* first = f.Master("first", 10);
  LoggingMaster* late = f.Master("late", 20);
  LoggingMaster* second = f.Master("second", 5);
  // Runs inside first's build step, while the run is still working through the masters. That run
  // still calls second, just removed, and leaves out late. The next run follows the new list: late
  // (20), then first (10).
  first->act = [&] {
    f.flows->RegistFlowMaster("hit", late);
    f.flows->RemoveFlowMaster("hit", second);
  };
  f.flows->RegistFlowMaster("hit", first);
  f.flows->RegistFlowMaster("hit", second);
  f.flows->RunFlow("hit", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"build first", "build second"}));
  g_log.clear();
  f.flows->RunFlow("hit", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"build late", "build first"}));
}

/// A tag listener that records its calls and may act during them.
struct TagListener {
  std::string label;
  std::function<void()> act;
  void OnTag(const std::string& tag_type, const std::string& tag) {
    g_log.push_back(label + ":" + tag_type + "/" + tag);
    if (act) act();
  }
  // Each call makes a new callback for the same object and method. The tests rely on such
  // callbacks comparing equal, both to drop a duplicate registration and to unregister. The
  // listener must stay at its address while registered.
  TagEvent Event() { return MakeCallback(this, &TagListener::OnTag); }
};

struct Tags {
  test::TestEngine engine;
  TagSystem* tags;
  Tags() {
    g_log.clear();
    tags = engine.world().CreateGameObject("TagSystem")->AddComponent<TagSystem>();
  }
};

TEST(TagSystem, ListenersHearOnlyRealChangesOfTheirExactPair) {
  Tags t;
  EXPECT_EQ(TagSystem::instance, t.tags);
  TagListener a{"a", {}}, b{"b", {}}, gone{"gone", {}};
  t.tags->TagAddRegist(TagSystem::tag_type_stage, "A", a.Event());
  t.tags->TagAddRegist(TagSystem::tag_type_stage, "A", a.Event());
  t.tags->TagAddRegist(TagSystem::tag_type_stage, "A", gone.Event());
  t.tags->TagAddUnRegist(TagSystem::tag_type_stage, "A", gone.Event());
  t.tags->TagRemoveRegist(TagSystem::tag_type_stage, "A", b.Event());

  t.tags->TagAdd("stage", "B");
  EXPECT_TRUE(g_log.empty()) << "a listener of tag A does not hear tag B";
  t.tags->TagRemove("stage", "A");
  EXPECT_TRUE(g_log.empty()) << "removing an absent tag calls nobody";
  t.tags->TagAdd("stage", "A");
  t.tags->TagAdd("stage", "A");
  EXPECT_EQ(g_log, std::vector<std::string>{"a:stage/A"}) << "once, and without the duplicate registration";
  EXPECT_EQ(t.tags->tags["stage"], (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(t.tags->IsTagExist("stage", "A"));
  EXPECT_FALSE(t.tags->IsTagExist("stage", "a"));
  t.tags->TagRemove("stage", "A");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:stage/A", "b:stage/A"}));
  EXPECT_FALSE(t.tags->IsTagExist("stage", "A"));

  t.tags->TagAdd(TagSystem::tag_type_loader, "boot");
  EXPECT_TRUE(t.tags->IsTagExist("loader ", "boot"));
  EXPECT_FALSE(t.tags->IsTagExist("loader", "boot")) << "the loader type has a trailing blank";
}

TEST(TagSystem, ListenersThatChangeTheListDuringACallSkipNobody) {
  Tags t;
  TagListener self{"self", {}}, next{"next", {}}, added{"added", {}}, dropped{"dropped", {}};
  // The list starts as self, next, dropped and becomes next, added during self's call. Next thus
  // moves from place 1 to 0, where a walk that merely counted up would miss it. Dropped goes
  // before its turn comes.
  self.act = [&] {
    t.tags->TagAddUnRegist("action", "jump", self.Event());
    t.tags->TagAddUnRegist("action", "jump", dropped.Event());
    t.tags->TagAddRegist("action", "jump", added.Event());
  };
  t.tags->TagAddRegist("action", "jump", self.Event());
  t.tags->TagAddRegist("action", "jump", next.Event());
  t.tags->TagAddRegist("action", "jump", dropped.Event());
  t.tags->TagAdd("action", "jump");
  EXPECT_EQ(g_log, (std::vector<std::string>{"self:action/jump", "next:action/jump", "added:action/jump"}))
      << "the listener after one that removed itself is still called; one added is called in the same pass";
}

TEST(TagSystem, APassSurvivesItsFirstListenerChangingTheListeners) {
  for (const test::ListChange& change : test::ListChangeCases()) {
    Tags t;
    // A map keeps its elements at fixed addresses, so callbacks taken from them stay valid.
    // Listener e exists but is not registered at the start, so that a case can add it.
    std::map<std::string, TagListener> ls;
    for (const char* name : {"a", "b", "c", "d", "e"}) ls[name] = TagListener{name, {}};
    for (const char* name : {"a", "b", "c", "d"}) t.tags->TagAddRegist("action", "jump", ls[name].Event());
    bool once = false;
    ls["a"].act = [&] {
      // Only a's first call edits the list; a case that puts a back could otherwise repeat its
      // edits on a later call.
      if (std::exchange(once, true)) return;
      for (const std::string& name : change.removes) t.tags->TagAddUnRegist("action", "jump", ls[name].Event());
      for (const std::string& name : change.adds) t.tags->TagAddRegist("action", "jump", ls[name].Event());
    };
    t.tags->TagAdd("action", "jump");
    std::vector<std::string> called;
    for (const std::string& line : g_log) called.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(called, change.called) << change.title;
  }
}

TEST(TagSystem, AListenersErrorReachesTheCallerAfterTheChange) {
  Tags t;
  TagListener failing{"failing", [] { throw std::runtime_error("listener failed"); }};
  // One listener serves both directions, so the add and the removal each fail once. The tag is
  // stored or erased before the listeners are called, which is why its state has changed in spite
  // of the exception.
  t.tags->TagAddRegist("module", "ui", failing.Event());
  t.tags->TagRemoveRegist("module", "ui", failing.Event());
  EXPECT_THROW(t.tags->TagAdd("module", "ui"), std::runtime_error);
  EXPECT_TRUE(t.tags->IsTagExist("module", "ui"));
  EXPECT_THROW(t.tags->TagRemove("module", "ui"), std::runtime_error);
  EXPECT_FALSE(t.tags->IsTagExist("module", "ui"));
  // The listener logs before it throws, so two lines are there already; the next add, now without
  // an error, brings the third.
  failing.act = {};
  t.tags->TagAdd("module", "ui");
  EXPECT_EQ(g_log.size(), 3u) << "a failed pass leaves no walk behind";
}

}  // namespace
