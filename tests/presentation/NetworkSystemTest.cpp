/*
 * Sends real HTTP requests from the game's network component to servers on the loopback address
 * and checks that a request ends in one callback, or in none once its owner is gone. The servers
 * answer on threads of their own, while the test thread runs engine frames by hand, and it is in
 * those frames that callbacks arrive. Net holds the engine, counts the callbacks and keeps the
 * last text; its loop ends when the HTTP client has nothing in flight. Servers are declared before
 * the Net that talks to them, so they outlive its requests.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "presentation/NetworkSystem.h"
#include "tests/support/TestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = 1024 * 1024;

/// `block` repeated `times` times, as a gzip stream.
std::string Gzip(const std::string& block, size_t times) {
  // Zeroed fields make zlib use its own allocator.
  z_stream z{};
  // 15 is the largest window; adding 16 asks for a gzip header and trailer in place of the zlib
  // ones.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  char buffer[64 * 1024];
  // One pass more than there are blocks: the last has no input and only finishes the stream, which
  // writes the gzip trailer.
  for (size_t i = 0; i <= times; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = i < times ? static_cast<uInt>(block.size()) : 0;
    // A buffer that comes back full may mean more output is waiting, so deflate runs again until
    // it leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, i < times ? Z_NO_FLUSH : Z_FINISH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}
// Past this an answer would stand for one that never ends: the streams below stop there.
constexpr size_t kEndlessBytes = 256 * kMiB;

/// A server on 127.0.0.1 for the length of a test: /hello, /form (echoes the form), /raw (echoes the
/// body as it came), /missing (404), /slow (answers after 1.2 s), redirects, and answers of any size:
/// /bytes/N (N bytes with their length), /endless (chunked), /inflates (gzip that inflates 4000-fold),
/// /huge (declares 3 GB). bytes_sent() counts what /endless and /huge wrote.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    // Taking a content reader keeps httplib from parsing the form into its sorted maps, so the
    // echo shows the fields in the order they were sent, repeats included.
    server_.Post("/raw", [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
      std::string body;
      if (req.is_multipart_form_data()) {
        body = "multipart";
        // The first callback runs at the start of each part and writes its name; the second
        // appends the part's content, which may come in several pieces.
        read(
            [&](const httplib::MultipartFormData& part) {
              body += ";" + part.name + "=";
              return true;
            },
            [&](const char* data, size_t size) {
              body.append(data, size);
              return true;
            });
      } else {
        read([&](const char* data, size_t size) {
          body.append(data, size);
          return true;
        });
        // The content type goes on a line before the body, so one comparison checks both.
        body.insert(0, req.get_header_value("Content-Type") + "\n");
      }
      res.set_content(body, "text/plain");
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    // Without a leading slash the target is relative: resolved against /to-hello it gives /hello.
    server_.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("hello"); });
    // Status 307 demands the same method and body at the new address, so the form has to be sent a
    // second time.
    server_.Post("/post-to-raw", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/raw", 307); });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    // offset is the count of bytes already produced. The stream ends by itself at 256 MiB, so a
    // client that never gives up still lets the test finish. A failed write, as when the client
    // has hung up, returns false and ends it sooner.
    auto endless = [this](size_t offset, httplib::DataSink& sink) {
      if (offset >= kEndlessBytes) {
        sink.done();
        return true;
      }
      const std::string block(64 * 1024, 'x');
      bytes_sent_ += block.size();
      return sink.write(block.data(), block.size());
    };
    server_.Get("/endless", [endless](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", endless);
    });
    // Sent compressed whether asked or not: 64 kB on the wire, 256 MiB once inflated.
    server_.Get("/inflates", [](const httplib::Request&, httplib::Response& res) {
      // Static, so the 256 blocks of 1 MiB are compressed once, at the first request.
      static const std::string compressed = Gzip(std::string(kMiB, 'x'), kEndlessBytes / kMiB);
      res.set_header("Content-Encoding", "gzip");
      res.set_content(compressed, "application/octet-stream");
    });
    server_.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      // The shift is done in size_t because 3 << 30 is 3221225472, too large for a 32-bit int. The
      // provider breaks off at 256 MiB, far short of the declared length.
      res.set_content_provider(size_t{3} << 30, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset >= kEndlessBytes) return false;
        const std::string block(64 * 1024, 'x');
        bytes_sent_ += block.size();
        return sink.write(block.data(), block.size());
      });
    });
    server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // A test of the prefix only, since a multipart content type goes on with its boundary.
      std::string echo = req.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0 ? "multipart" : "urlencoded";
      if (req.is_multipart_form_data()) {
        for (const auto& [name, file] : req.files) echo += ";" + name + "=" + file.content;
      } else {
        // params is a multimap ordered by name, so the echo is sorted whatever order was sent:
        // name then level comes back as level=7;name=dock run.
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
    // Bound here rather than in the thread, so the port is known to Url() as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    // listen_after_bind returns only once the server is stopped, so the join has to come second.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  size_t bytes_sent() const { return bytes_sent_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Atomic because the server's threads add to it while the test thread reads it.
  std::atomic<size_t> bytes_sent_{0};
};

/// A TCP socket bound to a free port on 127.0.0.1; the port goes to `port`.
int BindLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which asks the system to pick a free one; getsockname
  // then reads back which it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

/// A port on 127.0.0.1 that nothing listens on: bound, never listened on, and closed.
int ClosedPort() {
  int port = 0;
  ::close(BindLoopback(port));
  return port;
}

/// One connection on 127.0.0.1 answered with `reply` at once and closed (waiting 5 s at most), for
/// answers no HTTP server sends.
class RawServer {
 public:
  explicit RawServer(std::string reply) : reply_(std::move(reply)), fd_(BindLoopback(port_)) {
    ::listen(fd_, 1);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      // The time limit lets the thread end, and the destructor's join return, even if no client
      // ever connects.
      if (::poll(&p, 1, 5000) != 1) return;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char request[4096];
      p = {c, POLLIN, 0};
      // The request is read before the reply goes out: closing a socket with unread data can reset
      // the connection, and the client could lose the reply.
      if (::poll(&p, 1, 5000) == 1) (void)::recv(c, request, sizeof request, 0);
      (void)::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  ~RawServer() {
    // The thread still polls and accepts on fd_, so the socket is closed only after it has ended.
    thread_.join();
    ::close(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string reply_;
  // Must stay declared before fd_: members are initialised in this order, and BindLoopback writes
  // the port while fd_ is being set. Declared after it, the 0 here would overwrite the port.
  int port_ = 0;
  int fd_ = -1;
  std::thread thread_;
};

struct Outcome {
  int successes = 0, failures = 0;
  std::string text;
};

// An engine with one network component and a tally of what its callbacks said. The callbacks keep
// a pointer to this object, so it must stay where it is while a request is pending.
struct Net {
  test::TestEngine engine;
  NetworkSystem* net = engine.world().CreateGameObject("NetworkSystem")->AddComponent<NetworkSystem>();
  Outcome outcome;
  double slowest_frame = 0;
  int frames = 0;

  NetworkSystem::TextCallback Success() {
    return NetworkSystem::TextCallback::Of([this](std::string s) { ++outcome.successes, outcome.text = std::move(s); });
  }
  NetworkSystem::TextCallback Failure() {
    return NetworkSystem::TextCallback::Of([this](std::string s) { ++outcome.failures, outcome.text = std::move(s); });
  }
  /// Runs frames until every request was handed back and, when one is expected, a callback came
  /// (or 5 s of real time).
  void RunUntilAnswered(bool expect_answer = true) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    auto* client = engine->services().Find<engine::HttpClient>();
    // With an answer expected, the loop goes on until a callback has come and nothing is in
    // flight; otherwise only the second counts. The deadline ends it without an error, so callers
    // check the outcome themselves.
    while (Clock::now() < deadline && ((expect_answer && outcome.successes + outcome.failures == 0) || client->in_flight() > 0)) {
      const auto start = Clock::now();
      engine->RunFrame(1.0 / 60);
      slowest_frame = std::max(slowest_frame, std::chrono::duration<double>(Clock::now() - start).count());
      ++frames;
      // Gives the other threads time to work between frames. It lies outside the measured span, so
      // slowest_frame holds only the time spent in RunFrame.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 3; ++i) engine->RunFrame(1.0 / 60);  // a second callback would show now
  }
};

TEST(NetworkSystem, EachRequestEndsInExactlyOneCallbackWithTheBodyOrTheError) {
  LoopbackServer server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello";
  // Each answers a single connection, so each serves just one case below. Their 5 s wait starts
  // here, and the cases ahead of them have to be done within it.
  RawServer closes(""), garbage("NOT HTTP AT ALL\r\n\r\n");
  WebForm text_form;
  text_form.AddField("name", "dock run");
  text_form.AddField("level", "7");
  WebForm binary_form;
  binary_form.AddField("name", "truck");
  // The explicit length keeps the zero byte, which would otherwise end the string after one
  // character. The expected echo needs the same: 15 characters of "multipart;blob=" and 3 bytes
  // make its 18.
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
      {"closed at once", closes.Url(), {}, false, "closed the connection or sent no valid HTTP answer: " + closes.Url()},
      {"not HTTP", garbage.Url(), {}, false, "closed the connection or sent no valid HTTP answer: " + garbage.Url()},
      {"not http", "ftp://127.0.0.1/x", {}, false, "unsupported address"},
      {"relative redirect", server.Url("/to-hello"), {}, true, "hi there"},
      {"post redirected with its form", server.Url("/post-to-raw"), text_form, true,
       "application/x-www-form-urlencoded\nname=dock+run&level=7"},
      {"redirect to a file", server.Url("/to-file"), {}, false,
       "redirect from " + server.Url("/to-file") + " refused: unsupported address (http or https only): 'file:///etc/passwd'"},
      {"redirect loop", server.Url("/loop"), {}, false, "too many redirects (more than 20): " + server.Url("/loop")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net n;
    // Well under the 1.2 s of /slow, and the figure that the expected time-out message quotes.
    n.net->timeout_seconds = 0.3f;
    if (c.form)
      n.net->PostForm(c.url, *c.form, n.Success(), n.Failure());
    else
      n.net->Get(c.url, n.Success(), n.Failure());
    // No frame has run yet, so even an address refused without any connection must not be reported
    // from inside the call.
    EXPECT_EQ(n.outcome.successes + n.outcome.failures, 0) << "answered inside the call";
    n.RunUntilAnswered();
    EXPECT_EQ(n.outcome.successes, c.ok ? 1 : 0);
    EXPECT_EQ(n.outcome.failures, c.ok ? 0 : 1);
    // A body must match in full; an error only has to contain the given part.
    if (c.ok)
      EXPECT_EQ(n.outcome.text, c.text);
    else
      EXPECT_NE(n.outcome.text.find(c.text), std::string::npos) << n.outcome.text;
  }
}

TEST(NetworkSystem, AFormGoesInTheOrderGivenWithRepeatedNamesKept) {
  LoopbackServer server;
  WebForm text_form;
  text_form.AddField("zeta", "1");
  text_form.AddField("alpha", "a b&c=d+e");
  text_form.AddField("zeta", "\xC3\xA9*-._~");
  // zeta on both sides of alpha would show up a form that was sorted or that merged equal names.
  Net n;
  n.net->PostForm(server.Url("/raw"), text_form, n.Success(), n.Failure());
  n.RunUntilAnswered();
  ASSERT_EQ(n.outcome.successes, 1) << n.outcome.text;
  // A space becomes +, and the characters with a meaning in a form are escaped: & to %26, = to
  // %3D, + to %2B. The two bytes of the accented letter become %C3%A9; of the marks after it, *-._
  // stay as they are and ~ becomes %7E.
  EXPECT_EQ(n.outcome.text, "application/x-www-form-urlencoded\nzeta=1&alpha=a+b%26c%3Dd%2Be&zeta=%C3%A9*-._%7E");

  WebForm mixed;
  mixed.AddField("zeta", "text");
  // One binary field turns the whole form into multipart; the text fields around it must keep
  // their places.
  mixed.AddBinaryData("alpha", std::string("\x00\x01", 2));
  mixed.AddField("mid", "more");
  Net m;
  m.net->PostForm(server.Url("/raw"), mixed, m.Success(), m.Failure());
  m.RunUntilAnswered();
  EXPECT_EQ(m.outcome.successes, 1);
  EXPECT_EQ(m.outcome.text, "multipart;zeta=text;alpha=" + std::string("\x00\x01", 2) + ";mid=more");
}

TEST(NetworkSystem, AnAnswerPastTheCapFailsOnceWithoutBeingReadToItsEnd) {
  const size_t cap = engine::HttpRequest{}.max_body_bytes;
  // Pins the default, because the expected message below spells out 4 MiB.
  EXPECT_EQ(cap, 4 * kMiB);
  const std::string too_large = "the answer is larger than 4 MiB: ";
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"chunked", "/endless"},
      {"inflated from gzip", "/inflates"},
      {"declared 3 GB long", "/huge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case starts the byte count at 0.
    LoopbackServer server;
    Net n;
    n.net->Get(server.Url(c.path), n.Success(), n.Failure());
    n.RunUntilAnswered();
    EXPECT_EQ(n.outcome.successes, 0);
    EXPECT_EQ(n.outcome.failures, 1);
    // Cut to 100 characters so that a mismatch doesn't print megabytes; the full message is
    // shorter than that.
    EXPECT_EQ(n.outcome.text.substr(0, 100), too_large + server.Url(c.path));
    // What the server wrote past the cap sits in the sockets' buffers, not in the game.
    EXPECT_LT(server.bytes_sent(), cap + 32 * kMiB);
  }
  LoopbackServer server;
  // The cap itself is allowed: 4194304 bytes succeed and 4194305 fail.
  for (size_t size : {cap, cap + 1}) {
    SCOPED_TRACE(size);
    Net n;
    n.net->Get(server.Url("/bytes/" + std::to_string(size)), n.Success(), n.Failure());
    n.RunUntilAnswered();
    EXPECT_EQ(n.outcome.successes + n.outcome.failures, 1);
    EXPECT_EQ(n.outcome.successes, size == cap ? 1 : 0);
    // The bodies are compared inside EXPECT_TRUE, since EXPECT_EQ would print both 4 MiB strings
    // on a mismatch.
    if (size == cap)
      EXPECT_TRUE(n.outcome.text == std::string(cap, 'x'));
    else
      EXPECT_EQ(n.outcome.text.substr(0, 100), too_large + server.Url("/bytes/" + std::to_string(size)));
  }
}

TEST(NetworkSystem, FramesGoOnWhileARequestWaits) {
  LoopbackServer server;
  Net n;
  n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
  n.RunUntilAnswered();
  ASSERT_EQ(n.outcome.successes, 1);
  EXPECT_EQ(n.outcome.text, "late");
  // The answer took 1.2 s; frames kept running all along, none of them waiting on it.
  EXPECT_GT(n.frames, 100);
  // A frame that waited for the answer would last about 1.2 s, twelve times this limit.
  EXPECT_LT(n.slowest_frame, 0.1);
}

TEST(NetworkSystem, AnOwnerGoneInactiveOrDestroyedMidRequestHearsNothing) {
  LoopbackServer server;
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Net n;
    n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
    // One frame passes with the request pending, so the owner goes away in the middle of it and
    // not before it.
    n.engine->RunFrame(1.0 / 60);
    if (destroy)
      engine::Destroy(n.net->game_object());
    else
      n.net->game_object()->SetActive(false);
    // No callback is due, so the run lasts until the client has nothing in flight.
    n.RunUntilAnswered(false);
    EXPECT_EQ(n.outcome.successes + n.outcome.failures, 0);
    // The request must be finished off even though nobody is left to hear of it; the loop above
    // could also have ended at its deadline.
    EXPECT_EQ(n.engine->services().Find<engine::HttpClient>()->in_flight(), 0u);
  }
}

TEST(NetworkSystem, AnEngineTornDownMidRequestStopsItsWorker) {
  // Outlives the inner scope, so the time taken to stop the server and its sleeping handler stays
  // out of the measurement.
  LoopbackServer server;
  const auto start = Clock::now();
  {
    Net n;
    // With 30 s allowed and the answer due after 1.2 s, neither can explain an end within 1 s;
    // only stopping the request can.
    n.net->timeout_seconds = 30;
    n.net->Get(server.Url("/slow"), n.Success(), n.Failure());
  }
  // Teardown stops the connection rather than waiting out the answer or the time-out.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

}  // namespace
