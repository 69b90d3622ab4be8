/*
 * Checks that typed calls and messages share one wire with the untyped CallAPI and SendMsg: what
 * one side puts in must come out on the other with the same positions and kinds. A call goes
 * through the API system and the dispatcher registered there to a lambda in the table; a message
 * goes through the message system to the listener's method. Call, TryCall and Send take no system
 * argument, so each test builds its Wire first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "runtime/APISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"
#include "tests/support/TestEngine.h"

namespace {
struct Lap {
  int number = 0;
};

struct Names {
  static constexpr const char* course = "course";
  // The first type is the result and the rest are the arguments in order; the messages below have
  // no result, so all their types are content.
  static constexpr NamedFunction<float, float, int32_t> scale{course, "scale"};
  static constexpr NamedFunction<engine::GameObject*, std::string> find{course, "find"};
  static constexpr NamedFunction<void, bool> set_flag{course, "set_flag"};
  static constexpr NamedFunction<std::shared_ptr<Lap>> lap{course, "lap"};
  static constexpr NamedMessage<float, bool> turned{"turned"};
  static constexpr NamedMessage<std::string> named{"named"};
};

struct Wire {
  test::TestEngine engine;
  APISystem* api;
  MsgSystem* bus;
  APIFunctionTable table{Names::course};
  Wire() {
    api = engine.world().CreateGameObject("APISystem")->AddComponent<APISystem>();
    bus = engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
  }
};

// Gives "no error" when nothing is thrown, so a check that expects a message fails with readable
// text; only exceptions derived from std::exception are caught.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

struct Listener : engine::Component {
  std::vector<std::string> heard;
  void OnTurned(float degrees, bool right) { heard.push_back(std::to_string(int(degrees)) + (right ? "R" : "L")); }
  void OnNamed(const std::string& name) { heard.push_back(name); }
  void OnAny() { heard.push_back("came"); }
};

TEST(WireCalls, TypedCallsTravelAsContentArraysInOrderAndMissingSystemsGiveEmptyValues) {
  Wire w;
  EXPECT_EQ(Call(Names::scale, 2.5f, 3), 0.0f) << "a system nobody registered answers with the empty value";
  EXPECT_EQ(Call(Names::find, "truck"), nullptr);

  engine::GameObject* truck = w.engine.world().CreateGameObject("truck");
  bool flag = false;
  w.table.Add(Names::scale, [](float x, int32_t n) { return x * static_cast<float>(n); });
  w.table.Add(Names::find, [&](const std::string& name) { return name == "truck" ? truck : nullptr; });
  w.table.Add(Names::set_flag, [&](bool on) { flag = on; });
  w.api->RegistAPI(Names::course, w.table.Dispatcher());

  EXPECT_EQ(Call(Names::scale, 2.5f, 3), 7.5f);
  EXPECT_EQ(Call(Names::find, "truck"), truck);
  EXPECT_EQ(Call(Names::find, "van"), nullptr);
  Call(Names::set_flag, true);
  EXPECT_TRUE(flag);
  // What an untyped peer sees and sends is the same wire: positions and kinds as declared.
  EXPECT_EQ(w.api->CallAPI(Names::course, "scale", Content({1.5f, int32_t{2}})).AsFloat(), 3.0f);
  // A float is refused where int32_t is declared, even a whole one such as 2.0; positions count
  // from 0, so the second argument is argument 1.
  EXPECT_EQ(ErrorOf([&] { w.api->CallAPI(Names::course, "scale", Content({1.5f, 2.0f})); }),
            "'scale' argument 1: cannot read float as int");
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the text free.
  EXPECT_EQ(ErrorOf([&] { w.api->CallAPI(Names::course, "scale", Content({1.5f})); }).rfind("'scale': ", 0), 0u);
}

TEST(WireCalls, RecordsTravelBoxedAndTryCallTellsNoAnswerFromAnEmptyOne) {
  Wire w;
  EXPECT_EQ(TryCall(Names::scale, 1.0f, 0), std::nullopt) << "no system: no answer";
  EXPECT_EQ(Call(Names::lap), nullptr);
  auto lap = std::make_shared<Lap>();
  lap->number = 3;
  std::shared_ptr<Lap> answer;
  w.table.Add(Names::scale, [](float x, int32_t n) { return x * static_cast<float>(n); });
  // Captured by reference: setting answer further down changes what the registered function
  // returns without registering it again.
  w.table.Add(Names::lap, [&] { return answer; });
  w.api->RegistAPI(Names::course, w.table.Dispatcher());
  EXPECT_EQ(TryCall(Names::scale, 1.0f, 0), 0.0f) << "a zero is an answer";
  EXPECT_TRUE(w.api->CallAPI(Names::course, "lap", nullptr).is_null()) << "an empty record travels as null";
  answer = lap;
  // Shared pointers compare by address, so this proves that the very same Lap came back and not a
  // copy.
  EXPECT_EQ(Call(Names::lap), lap);
  EXPECT_EQ(w.api->CallAPI(Names::course, "lap", nullptr).AsRecord<Lap>()->number, 3) << "what an untyped peer reads";
}

TEST(WireCalls, TypedReceiversUnpackAndRemoveLikeTheirMethod) {
  Wire w;
  auto* listener = w.engine.world().CreateGameObject("listener")->AddComponent<Listener>();
  RegistReceiver(*w.bus, Names::turned, listener, &Listener::OnTurned);
  Send(Names::turned, 30.0f, true);
  w.bus->SendMsg("turned", Content({-12.0f, false}));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"30R", "-12L"}));
  EXPECT_EQ(ErrorOf([&] { w.bus->SendMsg("turned", Content({"left", false})); }),
            "'turned' argument 0: cannot read string as float")
      << "a receiver's error reaches the sender, naming the message and the position";
  // A receiver made afresh for the same target and method removes the registration.
  RemoveReceiver(*w.bus, Names::turned, listener, &Listener::OnTurned);
  Send(Names::turned, 5.0f, true);
  // Still two entries: neither the send that failed on "left" nor the one after the removal
  // reached the method.
  EXPECT_EQ(listener->heard.size(), 2u);
  // By const reference too; a bulletin reaches a receiver that registers after it. A method that takes
  // nothing hears only that the message came, whatever it carries.
  SendBulletin(Names::named, "pit");
  RegistReceiver(*w.bus, Names::named, listener, &Listener::OnNamed);
  Send(Names::named, std::string("lane"));
  RegistReceiver(*w.bus, Names::turned, listener, &Listener::OnAny);
  // Null content holds no float and bool to unpack, yet OnAny takes no arguments and so still
  // runs.
  w.bus->SendMsg("turned", nullptr);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"30R", "-12L", "pit", "lane", "came"}));
}
}  // namespace
