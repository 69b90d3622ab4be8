/*
 * Checks the registry that routes a call by system name and function name to a registered
 * dispatcher, and the bulletin calls it stores for systems that may register later. CallAPI finds
 * a system only if it is registered at that moment, whereas a bulletin call is kept until cleared
 * and is made again on each later registration. Tests register a function table's dispatcher or a
 * recording lambda, then compare results or the list of calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/APISystem.h"
#include "tests/support/ListChangeCases.h"
#include "tests/support/TestEngine.h"

namespace {
struct Registry {
  test::TestEngine engine;
  APISystem* api;
  Registry() { api = engine.world().CreateGameObject("APISystem")->AddComponent<APISystem>(); }
};

TEST(APISystem, CallsReachTheRegisteredDispatcherAndUnknownSystemsGiveNull) {
  Registry r;
  EXPECT_TRUE(r.api->CallAPI("truck_system", "get_current_truck", nullptr).is_null());
  APIFunctionTable table{"math"};
  // Reads its arguments through At, which raises std::out_of_range for a null array, as the call
  // without arguments further down shows.
  table.Add("add", [](const ContentArray& p) { return Variant(At(p, 0).AsInt() + At(p, 1).AsInt()); });
  table.Add("nothing", [](const ContentArray&) { return Variant(); });
  // A repeated name is refused and the first operation stays, so add still gives 2 + 3 = 5 below.
  EXPECT_THROW(table.Add("add", [](const ContentArray&) { return Variant(); }), std::logic_error);
  // An entry without an operation is a clear error naming the system and the function.
  const auto empty_entry_error = [&](const std::function<void()>& make) {
    try {
      make();
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    // Returned when make raises nothing, so the comparison fails with a readable text.
    return std::string("no std::logic_error");
  };
  EXPECT_EQ(empty_entry_error([&] { table.Add("hole", nullptr); }), "named function 'hole' of 'math' has no operation");
  // Writing into the map directly gets past the check in Add, so the check made at call time is
  // reached as well.
  table.api_functions["hole"] = nullptr;
  r.api->RegistAPI("math", table.Dispatcher());
  EXPECT_EQ(r.api->CallAPI("math", "add", Content({int32_t{2}, int32_t{3}})).AsInt(), 5);
  EXPECT_TRUE(r.api->CallAPI("math", "unknown", nullptr).is_null());
  EXPECT_EQ(empty_entry_error([&] { r.api->CallAPI("math", "hole", nullptr); }),
            "named function 'hole' of 'math' has no operation");
  EXPECT_THROW(r.api->CallAPI("math", "add", nullptr), std::out_of_range) << "a function's error reaches the caller";
  // A second registration replaces the first.
  r.api->RegistAPI("math", [](const std::string&, const ContentArray&) { return Variant(int32_t{99}); });
  // The null argument array that raised a moment ago is harmless now, because the new dispatcher
  // ignores its arguments.
  EXPECT_EQ(r.api->CallAPI("math", "add", nullptr).AsInt(), 99);
}

TEST(APISystem, BulletinCallsReplayOnEveryRegistrationAndClearSelectively) {
  Registry r;
  std::vector<std::string> calls;
  auto dispatcher = [&](const std::string& fn, const ContentArray& p) {
    // Marks a null argument array in the recorded name, so one list shows order and arguments
    // together.
    calls.push_back(fn + (p ? "" : "(null)"));
    return Variant();
  };
  r.api->CallBulletinAPI("level_system", "build_config", nullptr);
  r.api->CallBulletinAPI("level_system", "build_level", Content({"level_01"}));
  r.api->CallBulletinAPI("other", "x", nullptr);
  r.api->RegistAPI("level_system", dispatcher);
  // Stored calls come back in the order they were made, and the call for "other" stays out because
  // it belongs to another system.
  EXPECT_EQ(calls, (std::vector<std::string>{"build_config(null)", "build_level"}));
  calls.clear();
  r.api->CallBulletinAPI("level_system", "now", nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"now(null)"}) << "made at once when the system is there";
  calls.clear();
  r.api->ClearBulletinAPI("level_system", "build_config");
  r.api->RegistAPI("level_system", dispatcher);
  // The call "now" was made at once and stored too, so it is replayed; clearing by function name
  // removed build_config alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"build_level", "now(null)"}));
  calls.clear();
  // Without a function name, all stored calls of the system go.
  r.api->ClearBulletinAPI("level_system");
  r.api->RegistAPI("level_system", dispatcher);
  EXPECT_TRUE(calls.empty());
}

TEST(APISystem, AReplaySurvivesAStoredCallChangingTheStoredCalls) {
  for (const test::ListChange& change : test::ListChangeCases()) {
    // A new registry for each case keeps stored calls from leaking into the next.
    Registry r;
    for (const char* function : {"a", "b", "c", "d"}) r.api->CallBulletinAPI("s", function, nullptr);
    std::vector<std::string> calls;
    bool once = false;
    r.api->RegistAPI("s", [&](const std::string& function, const ContentArray&) {
      calls.push_back(function);
      // std::exchange sets the flag and gives its old value, so the stored calls are changed on
      // the first "a" only, even if "a" is called again.
      if (function == "a" && !std::exchange(once, true)) {
        for (const std::string& name : change.removes) r.api->ClearBulletinAPI("s", name);
        for (const std::string& name : change.adds) r.api->CallBulletinAPI("s", name, nullptr);
      }
      return Variant();
    });
    EXPECT_EQ(calls, change.replayed) << change.title;
  }
}

TEST(APISystemTrigger, CallsWithANullArgumentArray) {
  Registry r;
  bool null_param = false;
  r.api->RegistAPI("debug_system", [&](const std::string& fn, const ContentArray& p) {
    // Becomes true only if the function name arrives intact and the array is null, so one flag
    // checks both.
    null_param = fn == "open" && !p;
    return Variant();
  });
  auto* trigger = r.engine.world().CreateGameObject("button")->AddComponent<APISystemTrigger>();
  trigger->api_name = "debug_system";
  trigger->api_function = "open";
  trigger->OnTriggerAPI();
  EXPECT_TRUE(null_param);
}
}  // namespace
