/*
 * Checks two parts of the engine's core: hooks that run by phase and order, and the table that
 * owns the services. A hook lives as long as the token that Add returned, so the cases keep, move
 * and drop tokens to steer what runs. The service cases have destructors write to a shared list,
 * which shows the order of teardown and what can still be found during it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

TEST(FrameHooks, RunByOrderWhoeverRegisteredFirstAndTiesInTheOrderAdded) {
  FrameHooks hooks;
  std::vector<std::string> seen;
  // name is captured by value because the hook runs after this helper has returned; seen is shared
  // by reference.
  auto hook = [&](const char* name) { return [&seen, name] { seen.push_back(name); }; };
  // Each token is kept in a named variable, even where it is not used again: dropping one would
  // remove its hook before Run.
  HookToken late = hooks.Add(FramePhase::Simulation, HookOrder::kRecordPoses, hook("poses"));
  HookToken tie_a = hooks.Add(FramePhase::Simulation, 150, hook("150a"));
  HookToken early = hooks.Add(FramePhase::Simulation, HookOrder::kPhysicsStep, hook("physics"));
  HookToken tie_b = hooks.Add(FramePhase::Simulation, 150, hook("150b"));
  HookToken other = hooks.Add(FramePhase::Render, 0, hook("render"));
  hooks.Run(FramePhase::Simulation);
  // The expected order relies on 150 lying between kPhysicsStep and kRecordPoses. The render hook
  // is absent because it belongs to another phase.
  EXPECT_EQ(seen, (std::vector<std::string>{"physics", "150a", "150b", "poses"}));
  EXPECT_EQ(hooks.count(FramePhase::Simulation), 4u);
  EXPECT_EQ(hooks.count(FramePhase::Render), 1u);
}

TEST(FrameHooks, TheTokenOwnsTheHookMovesWithItAndMayOutliveTheHooks) {
  auto hooks = std::make_unique<FrameHooks>();
  int runs = 0;
  HookToken moved;
  {
    HookToken scoped = hooks->Add(FramePhase::EndOfFrame, 0, [&] { ++runs; });
    HookToken gone = hooks->Add(FramePhase::EndOfFrame, 0, [&] { runs += 100; });
    EXPECT_TRUE(gone.active());
    moved = std::move(scoped);
    EXPECT_FALSE(scoped.active());
  }  // scoped was moved from, gone removes its hook
  hooks->Run(FramePhase::EndOfFrame);
  // Had the hook of gone survived its token, the sum would be 101.
  EXPECT_EQ(runs, 1);
  HookToken reassigned = hooks->Add(FramePhase::EndOfFrame, 0, [&] { runs += 10; });
  reassigned = std::move(moved);  // the hook it held goes, the moved one stays
  hooks->Run(FramePhase::EndOfFrame);
  // The moved hook adds its second 1; the replaced hook would have made it 12.
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(hooks->count(FramePhase::EndOfFrame), 1u);
  hooks.reset();
  reassigned.Reset();  // after its hooks are gone: nothing to do, nothing dangles
  EXPECT_FALSE(reassigned.active());
}

TEST(FrameHooks, AHookMayAddAndRemoveHooksWhileThePhaseRuns) {
  FrameHooks hooks;
  std::vector<std::string> seen;
  // The tokens are declared before the hooks, because the first hook captures them by reference
  // and changes them while it runs.
  HookToken removed, added, self;
  self = hooks.Add(FramePhase::AfterRoutines, 10, [&] {
    seen.push_back("first");
    removed.Reset();  // its turn has not come: it does not run
    // Order 15 lies after the running hook at 10 and before the one at 20, so the new hook still
    // gets its turn in this same pass.
    if (!added.active()) added = hooks.Add(FramePhase::AfterRoutines, 15, [&] { seen.push_back("added"); });
    self.Reset();  // removing itself while it runs is safe
  });
  removed = hooks.Add(FramePhase::AfterRoutines, 20, [&] { seen.push_back("removed"); });
  HookToken last = hooks.Add(FramePhase::AfterRoutines, 30, [&] { seen.push_back("last"); });
  hooks.Run(FramePhase::AfterRoutines);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added", "last"}));
  seen.clear();
  // The first hook removed itself and the one at 20 never ran, so the two remaining hooks are
  // left.
  hooks.Run(FramePhase::AfterRoutines);
  EXPECT_EQ(seen, (std::vector<std::string>{"added", "last"}));
}

TEST(FrameHooks, AnErrorIsLoggedAndTheNextHookRuns) {
  FrameHooks hooks;
  test::LogCapture log;
  bool next_ran = false;
  HookToken broken = hooks.Add(FramePhase::Render, 0, [] { throw std::runtime_error("service broke"); });
  HookToken next = hooks.Add(FramePhase::Render, 1, [&] { next_ran = true; });
  hooks.Run(FramePhase::Render);
  EXPECT_TRUE(next_ran);
  // The error text is logged behind a fixed prefix, and Run itself does not throw.
  EXPECT_TRUE(log.Contains("engine service step raised: service broke", Log::Level::Error));
}

// Services that note their end, and what they see of the table while they end.
std::vector<std::string> g_ended;
// Keeps the table so that its destructor can ask whether it is still listed there.
struct First {
  ServiceTable* table;
  explicit First(ServiceTable& t) : table(&t) {}
  ~First() { g_ended.push_back(std::string("first, sees itself: ") + (table->Find<First>() ? "yes" : "no")); }
};
// Refers to First, so it depends on being destroyed before it.
struct Second {
  ServiceTable* table;
  First& first;
  Second(ServiceTable& t, First& f) : table(&t), first(f) {}
  ~Second() { g_ended.push_back(std::string("second, sees first: ") + (table->Find<First>() ? "yes" : "no")); }
};

TEST(ServiceTable, ServicesEndLastBuiltFirstAndAreFoundUntilTheyEnd) {
  // The list is global, so entries from an earlier run must go first.
  g_ended.clear();
  {
    ServiceTable table;
    EXPECT_EQ(table.Find<First>(), nullptr);
    // Find answers null for a type that is not there, while Get treats it as an error.
    EXPECT_THROW(table.Get<First>(), std::logic_error);
    First& first = table.Emplace<First>(table);
    Second& second = table.Emplace<Second>(table, first);
    EXPECT_EQ(&second.first, &first);
    EXPECT_EQ(&table.Get<First>(), &first);
    EXPECT_EQ(table.Find<Second>(), &second);
    EXPECT_EQ(table.size(), 2u);
    // Had the refused call built and dropped a First, its destructor would have added an entry to
    // g_ended, and the comparison at the end would fail.
    EXPECT_THROW(table.Emplace<First>(table), std::logic_error) << "one service per type";
    EXPECT_EQ(table.size(), 2u);
  }
  EXPECT_EQ(g_ended, (std::vector<std::string>{"second, sees first: yes", "first, sees itself: yes"}));
}

TEST(ServiceTable, TheCurrentTableAnswersForEveryServiceType) {
  ServiceTable table;
  First& first = table.Emplace<First>(table);
  // The current table is static state. It is saved and put back so that no pointer to this local
  // table is left behind.
  ServiceTable* before = ServiceTable::Current();
  ServiceTable::SetCurrent(&table);
  EXPECT_EQ(ServiceTable::FindCurrent<First>(), &first);
  EXPECT_EQ(ServiceTable::FindCurrent<Second>(), nullptr);
  ServiceTable::SetCurrent(nullptr);
  EXPECT_EQ(ServiceTable::FindCurrent<First>(), nullptr);
  ServiceTable::SetCurrent(before);
}

}  // namespace
