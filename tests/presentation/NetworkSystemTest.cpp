/*
 * Sends real HTTP requests over the loopback address and checks that a NetworkSystem ends each in
 * one callback, or in none once its owner is gone. LoopbackServer answers on a thread of its own
 * while the test thread runs engine frames. Net counts the callbacks in its Outcome, and
 * RunUntilAnswered keeps the frames going until the client holds no request. Each test declares
 * the server before the Net, so the client is torn down while the server is still up.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "presentation/NetworkSystem.h"
#include "tests/support/TestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A server on 127.0.0.1 for the length of a test: /hello, /form (echoes the form), /missing (404),
/// /slow (answers after 1.2 s).
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // A multipart header carries a boundary after the type, so only its beginning is compared;
      // rfind from position 0 is a prefix test.
      std::string echo = req.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0 ? "multipart" : "urlencoded";
      if (req.is_multipart_form_data()) {
        for (const auto& [name, file] : req.files) echo += ";" + name + "=" + file.content;
      } else {
        // Parameters come out sorted by name, not in the order they were added: a form filled with
        // name and then level echoes as "level=7;name=dock run". The multipart files above are
        // sorted too, which puts blob before name.
        for (const auto& [name, value] : req.params) echo += ";" + name + "=" + value;
      }
      res.set_content(echo, "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      res.set_content("late", "text/plain");
    });
    // Binding happens here and not on the thread, so port_ is known before Url can be called.
    // Taking any free port keeps test runs from colliding.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

/// A port on 127.0.0.1 that nothing listens on: bound, never listened on, and closed.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  // The port stays 0 from the zero initialiser, which makes bind pick a free one.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // By now getsockname has written the chosen port into addr, in network byte order.
  return ntohs(addr.sin_port);
}

// Successes and failures are counted apart so that a doubled or wrong callback shows; the text is
// that of the latest callback of either kind.
struct Outcome {
  int successes = 0, failures = 0;
  std::string text;
};

struct Net {
  test::TestEngine engine;
  NetworkSystem* net = engine.world().CreateGameObject("NetworkSystem")->AddComponent<NetworkSystem>();
  Outcome outcome;
  double slowest_frame = 0;
  int frames = 0;

  NetworkSystem::TextCallback Success() {
    // The callback holds this Net by pointer, so the Net must stay alive and in place for as long
    // as a request may answer.
    return NetworkSystem::TextCallback::Of([this](std::string s) { ++outcome.successes, outcome.text = std::move(s); });
  }
  NetworkSystem::TextCallback Failure() {
    return NetworkSystem::TextCallback::Of([this](std::string s) { ++outcome.failures, outcome.text = std::move(s); });
  }
  /// Runs frames until every request was handed back and, when one is expected, a callback came
  /// (or 5 s of real time).
  void RunUntilAnswered(bool expect_answer = true) {
    // Measured in real time, because the server and its delays do not follow the engine's 1/60 s
    // steps.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    auto* client = engine->services().Find<engine::HttpClient>();
    // Neither an answer nor an empty client ends the loop by itself. When no answer is expected,
    // only in_flight() decides.
    while (Clock::now() < deadline && ((expect_answer && outcome.successes + outcome.failures == 0) || client->in_flight() > 0)) {
      const auto start = Clock::now();
      engine->RunFrame(1.0 / 60);
      // Times RunFrame alone, without the sleep below, so a frame that blocks on the network
      // stands out.
      slowest_frame = std::max(slowest_frame, std::chrono::duration<double>(Clock::now() - start).count());
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60);  // a second callback would show now
  }
};

TEST(NetworkSystem, EachRequestEndsInExactlyOneCallbackWithTheBodyOrTheError) {
  LoopbackServer server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello";
  WebForm text_form;
  text_form.AddField("name", "dock run");
  text_form.AddField("level", "7");
  WebForm binary_form;
  binary_form.AddField("name", "truck");
  // The length is explicit because the zero byte would end a plain C string. The expected echo
  // needs the same care: 15 characters of "multipart;blob=" plus these 3 bytes give its 18.
  binary_form.AddBinaryData("blob", std::string("\x01\x00\x02", 3));
  struct Case {
    const char* what;
    std::string url;
    std::optional<WebForm> form;
    bool ok;
    std::string text;  // the body, or a part of the error
  } cases[] = {
      {"get", server.Url("/hello"), {}, true, "hi there"},
      {"post url-encoded", server.Url("/form"), text_form, true, "urlencoded;level=7;name=dock run"},
      {"post multipart", server.Url("/form"), binary_form, true, std::string("multipart;blob=\x01\x00\x02", 18) + ";name=truck"},
      {"error status", server.Url("/missing"), {}, false, "HTTP/1.1 404 Not Found"},
      {"refused connection", refused, {}, false, "cannot connect to " + refused},
      {"time-out", server.Url("/slow"), {}, false, "no answer within 0.3 s"},
      {"not http", "ftp://127.0.0.1/x", {}, false, "unsupported address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net n;
    // Well below the 1.2 s of /slow, so that case must end in the time-out.
    n.net->timeout_seconds = 0.3f;
    if (c.form)
      n.net->PostForm(c.url, *c.form, n.Success(), n.Failure());
    else
      n.net->Get(c.url, n.Success(), n.Failure());
    // Holds for the unsupported address as well: even a request that cannot be sent reports its
    // failure from a later frame, never from inside Get or PostForm.
    EXPECT_EQ(n.outcome.successes + n.outcome.failures, 0) << "answered inside the call";
    n.RunUntilAnswered();
    EXPECT_EQ(n.outcome.successes, c.ok ? 1 : 0);
    EXPECT_EQ(n.outcome.failures, c.ok ? 0 : 1);
    if (c.ok)
      EXPECT_EQ(n.outcome.text, c.text);
    else
      EXPECT_NE(n.outcome.text.find(c.text), std::string::npos) << n.outcome.text;
  }
}

TEST(NetworkSystem, FramesGoOnWhileARequestWaits) {
  LoopbackServer server;
  Net n;
  n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
  n.RunUntilAnswered();
  // With the default time-out the 1.2 s answer arrives. More than 100 frames in that time means
  // under 12 ms a round on average, the 2 ms sleep included.
  ASSERT_EQ(n.outcome.successes, 1);
  EXPECT_EQ(n.outcome.text, "late");
  // The answer took 1.2 s; frames kept running all along, none of them waiting on it.
  EXPECT_GT(n.frames, 100);
  EXPECT_LT(n.slowest_frame, 0.1);
}

TEST(NetworkSystem, AnOwnerGoneInactiveOrDestroyedMidRequestHearsNothing) {
  LoopbackServer server;
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Net n;
    n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
    // One frame passes first, so the owner disappears while the request is under way.
    n.engine->RunFrame(1.0 / 60);
    if (destroy)
      engine::Destroy(n.net->game_object());
    else
      n.net->game_object()->SetActive(false);
    // No callback is due, so this waits just for the client to let go of the request, which must
    // happen even though nobody is left to hear the result.
    n.RunUntilAnswered(false);
    EXPECT_EQ(n.outcome.successes + n.outcome.failures, 0);
    EXPECT_EQ(n.engine->services().Find<engine::HttpClient>()->in_flight(), 0u);
  }
}

TEST(NetworkSystem, AnEngineTornDownMidRequestStopsItsWorker) {
  LoopbackServer server;
  const auto start = Clock::now();
  {
    Net n;
    // At 30 s the time-out cannot be what ends the request. The inner scope destroys the Net
    // before the clock is read, and the 1.0 s limit lies below the server's 1.2 s, so waiting for
    // the answer would fail too.
    n.net->timeout_seconds = 30;
    n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
  }
  // Teardown stops the connection rather than waiting out the answer or the time-out.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

}  // namespace
