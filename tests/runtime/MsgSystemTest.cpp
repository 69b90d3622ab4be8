/*
 * Checks the order, replay, removal and error handling of messages sent through MsgSystem, and the
 * content that MsgSender sends. Tests make a Bus, which empties the log and creates the system in
 * a new engine, then register callbacks of Listener components and compare the log after a send.
 * Bulletins are also stored for receivers that register later, so registering can itself add log
 * lines and the log is cleared between steps.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/MsgSystem.h"
#include "tests/support/ListChangeCases.h"
#include "tests/support/TestEngine.h"

namespace {
std::vector<std::string> g_log;

/// A receiver that records its calls; its behaviour inside a call is set per case.
class Listener : public engine::Component {
 public:
  std::string label;
  std::function<void(const ContentArray&)> act;
  void OnMsg(const ContentArray& c) {
    std::string what = label;
    // Keeps the first three characters of the number: 1.5 prints as "1.500000" and is logged as
    // "=1.5". Null content gets its own mark, while an empty array or a first element that is no
    // float leaves the bare label.
    if (c && !c->empty() && (*c)[0].is_float()) what += "=" + std::to_string((*c)[0].AsFloat()).substr(0, 3);
    if (!c) what += "(null)";
    g_log.push_back(what);
    if (act) act(c);
  }
  MsgAction Action() { return MakeCallback(this, &Listener::OnMsg); }
};

struct Bus {
  test::TestEngine engine;
  MsgSystem* bus;
  Bus() {
    g_log.clear();
    bus = engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
  }
  Listener* Make(const std::string& label) {
    auto* l = engine.world().CreateGameObject(label)->AddComponent<Listener>();
    l->label = label;
    return l;
  }
};

TEST(MsgSystem, CallsReceiversByPriorityThenRegistrationOrder) {
  Bus b;
  EXPECT_EQ(MsgSystem::instance, b.bus);
  // Receivers a, b and c go last although a and b register before p5b, so the default priority
  // lies below 5. Among equals, p5b stays behind the earlier p5.
  b.bus->RegistMsgAction("x", b.Make("p5")->Action(), "", 5);
  b.bus->RegistMsgAction("x", b.Make("p10")->Action(), "", 10);
  b.bus->RegistMsgAction("x", b.Make("a")->Action());
  b.bus->RegistMsgAction("x", b.Make("b")->Action());
  b.bus->RegistMsgAction("x", b.Make("p5b")->Action(), "", 5);
  b.bus->RegistMsgAction("x", b.Make("c")->Action());
  b.bus->SendMsg("x", nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p10(null)", "p5(null)", "p5b(null)", "a(null)", "b(null)", "c(null)"}));
  g_log.clear();
  b.bus->SendMsg("nobody", EmptyContent());
  EXPECT_TRUE(g_log.empty());
}

TEST(MsgSystem, BulletinsReplayOncePerNewReceiverOldestFirstWithTheSameArray) {
  Bus b;
  const ContentArray first = Content({1.5f});
  // Sent before anyone listens, so l1 and l2 can only get it from the store when they register.
  b.bus->SendBulletinMsg("x", first);
  Listener* l1 = b.Make("l1");
  Listener* l2 = b.Make("l2");
  ContentArray seen;
  l1->act = [&](const ContentArray& c) { seen = c; };
  b.bus->RegistMsgAction("x", l1->Action());
  b.bus->RegistMsgAction("x", l2->Action());
  EXPECT_EQ(g_log, (std::vector<std::string>{"l1=1.5", "l2=1.5"}));
  EXPECT_EQ(seen.get(), first.get()) << "the stored bulletin is the very array sent";
  g_log.clear();
  b.bus->SendBulletinMsg("x", Content({2.0f}));
  EXPECT_EQ(g_log, (std::vector<std::string>{"l1=2.0", "l2=2.0"})) << "existing receivers get it once, now";
  g_log.clear();
  b.bus->ClearAllMsg();
  b.bus->RegistMsgAction("x", b.Make("l3")->Action());
  EXPECT_EQ(g_log, (std::vector<std::string>{"l3=1.5", "l3=2.0"})) << "ClearAllMsg keeps bulletins";
  g_log.clear();
  b.bus->ClearBulletinMsg("x");
  b.bus->RegistMsgAction("x", b.Make("l4")->Action());
  EXPECT_TRUE(g_log.empty());
}

TEST(MsgSystem, RemovalByFreshCallbackAndByNameTakesEveryMatch) {
  Bus b;
  Listener* a = b.Make("a");
  Listener* n = b.Make("n");
  b.bus->RegistMsgAction("x", a->Action());
  b.bus->RegistMsgAction("x", a->Action());
  b.bus->RegistMsgAction("x", n->Action(), "named");
  b.bus->RegistMsgAction("y", n->Action(), "named");
  b.bus->SendMsg("x", nullptr);
  EXPECT_EQ(g_log.size(), 3u) << "the same callback twice is called twice";
  // A callback built afresh removes both registrations of a, and the name removes n from "x"
  // alone, so only n's registration for "y" is left to log.
  b.bus->RemoveMsgAction("x", MakeCallback(a, &Listener::OnMsg));
  b.bus->RemoveMsgAction("x", std::string("named"));
  g_log.clear();
  b.bus->SendMsg("x", nullptr);
  b.bus->SendMsg("y", nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"n(null)"})) << "removal by name leaves other messages alone";
}

TEST(MsgSystem, ChangesDuringASendNeitherSkipNorRepeatReceivers) {
  // Each case sends once to a, b, c, d, and on_b changes the receivers during b's turn. Removing a
  // moves c from place 2 to 1, where a walk that simply counts up would miss it. Adding top at
  // priority 9 moves b from place 1 to 2, where such a walk would call b again; top itself lands
  // behind the walk and is not called in this send.
  struct Case {
    const char* title;
    std::function<void(Bus&, std::vector<Listener*>&)> on_b;  // what receiver b does when called
    std::vector<std::string> expected;
  } cases[] = {
      {"b removes itself", [](Bus& bus, auto& ls) { bus.bus->RemoveMsgAction("x", ls[1]->Action()); },
       {"a", "b", "c", "d"}},
      {"b removes a (before it)", [](Bus& bus, auto& ls) { bus.bus->RemoveMsgAction("x", ls[0]->Action()); },
       {"a", "b", "c", "d"}},
      {"b removes c (after it)", [](Bus& bus, auto& ls) { bus.bus->RemoveMsgAction("x", ls[2]->Action()); },
       {"a", "b", "d"}},
      {"b adds a receiver that lands after it", [](Bus& bus, auto&) { bus.bus->RegistMsgAction("x", bus.Make("e")->Action()); },
       {"a", "b", "c", "d", "e"}},
      {"b adds one of higher priority (lands before it)",
       [](Bus& bus, auto&) { bus.bus->RegistMsgAction("x", bus.Make("top")->Action(), "", 9); }, {"a", "b", "c", "d"}},
      {"b clears everything", [](Bus& bus, auto&) { bus.bus->ClearAllMsg(); }, {"a", "b"}},
  };
  for (const auto& c : cases) {
    Bus bus;
    std::vector<Listener*> ls;
    for (const char* name : {"a", "b", "c", "d"}) ls.push_back(bus.Make(name));
    for (Listener* l : ls) bus.bus->RegistMsgAction("x", l->Action());
    bool once = false;
    ls[1]->act = [&](const ContentArray&) {
      if (!once) {
        once = true;
        c.on_b(bus, ls);
      }
    };
    g_log.clear();
    // Non-null content without a float keeps the log to bare labels, as the expected lists need;
    // null would add "(null)".
    bus.bus->SendMsg("x", Content({}));
    EXPECT_EQ(g_log, c.expected) << c.title;
  }
}

TEST(MsgSystem, ASendSurvivesItsFirstReceiverChangingTheReceivers) {
  for (const test::ListChange& change : test::ListChangeCases()) {
    Bus bus;
    std::map<std::string, Listener*> ls;
    for (const char* name : {"a", "b", "c", "d", "e"}) ls[name] = bus.Make(name);
    for (const char* name : {"a", "b", "c", "d"}) bus.bus->RegistMsgAction("x", ls[name]->Action());
    bool once = false;
    ls["a"]->act = [&](const ContentArray&) {
      // Limits the edits to a's first call, so a case that registers a again cannot apply them
      // twice.
      if (std::exchange(once, true)) return;
      for (const std::string& name : change.removes) bus.bus->RemoveMsgAction("x", ls[name]->Action());
      for (const std::string& name : change.adds) bus.bus->RegistMsgAction("x", ls[name]->Action());
    };
    g_log.clear();
    bus.bus->SendMsg("x", Content({}));
    EXPECT_EQ(g_log, change.called) << change.title;
  }
}

TEST(MsgSystem, AReceiversErrorReachesTheSenderAndBulletinReplayIsSafe) {
  Bus b;
  Listener* bad = b.Make("bad");
  Listener* after = b.Make("after");
  bad->act = [](const ContentArray&) { throw std::runtime_error("receiver failed"); };
  b.bus->RegistMsgAction("x", bad->Action());
  b.bus->RegistMsgAction("x", after->Action());
  // The bulletin is stored although bad throws, and after, behind bad in the order, is not
  // reached.
  EXPECT_THROW(b.bus->SendBulletinMsg("x", nullptr), std::runtime_error);
  EXPECT_EQ(g_log, (std::vector<std::string>{"bad(null)"}));
  EXPECT_EQ(b.bus->bulletin_msgs.size(), 1u) << "the bulletin stays stored";

  // A receiver that re-sends its bulletin while it is replayed: one replay, no endless loop.
  b.bus->ClearAllMsg();
  g_log.clear();
  Listener* echo = b.Make("echo");
  int depth = 0;
  // The calls nest: the replay is depth 1, and the re-sends at depths 1, 2 and 3 each call echo at
  // once, up to depth 4, which sends nothing. That gives four log lines and three more stored
  // bulletins.
  echo->act = [&](const ContentArray&) {
    if (++depth < 4) b.bus->SendBulletinMsg("y", Content({1.0f}));
  };
  b.bus->SendBulletinMsg("y", Content({1.0f}));
  b.bus->RegistMsgAction("y", echo->Action());
  // The replay of the first bulletin, then each re-sent bulletin reaching the now registered echo
  // at once; the bulletins stored during the replay are not replayed again.
  EXPECT_EQ(g_log, (std::vector<std::string>(4, "echo=1.0")));
  EXPECT_EQ(depth, 4);
  EXPECT_EQ(b.bus->bulletin_msgs.size(), 5u) << "x, then y and its three re-sends";
  // An unset callback is skipped by replays and sends alike.
  g_log.clear();
  // Four bulletins of "y" are stored at this point, and registering an unset callback must not
  // fail on them. The send then takes depth to 5, so echo logs once and re-sends nothing.
  b.bus->RegistMsgAction("y", MsgAction());
  b.bus->SendMsg("y", nullptr);
  EXPECT_EQ(g_log, std::vector<std::string>{"echo(null)"});
}

TEST(MsgSystem, ACallbackOfADestroyedReceiverIsSkipped) {
  Bus b;
  Listener* gone = b.Make("gone");
  b.bus->RegistMsgAction("x", gone->Action());
  b.bus->RegistMsgAction("x", b.Make("kept")->Action());
  // The test leaves the registration in place; destroying the object and stepping one frame must
  // be enough for the send to pass it by.
  b.engine.world().Destroy(gone->game_object());
  b.engine->StepFrame();
  b.bus->SendMsg("x", nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"kept(null)"}));
}

TEST(MsgSender, SendsAnEmptyArrayOrOneWithTheText) {
  Bus b;
  auto* sender = b.engine.world().CreateGameObject("button")->AddComponent<MsgSender>();
  Listener* l = b.Make("l");
  ContentArray got;
  l->act = [&](const ContentArray& c) { got = c; };
  b.bus->RegistMsgAction("go", l->Action());
  sender->SendMsg("go");
  // Without a text the content is an array with no elements, not null.
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  sender->SendMsg("go", "payload");
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].AsString(), "payload");
  EXPECT_THROW((void)(*got)[0].AsInt(), std::invalid_argument) << "a wrong-type read raises";
}
}  // namespace
