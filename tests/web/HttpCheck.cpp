// The browser's HTTP client, run in the browser against the test server of http_test.mjs: a
// plain GET, an error status, a url-encoded and a multipart form, a time-out, an address that is
// not http, a refused connection and a port the browser refuses itself. Each frame runs the client's hook as the frame loop does; a
// call must become done only inside it. When all are done, one console line "http-check: {...}"
// holds every result for the test to judge.
#include <emscripten/console.h>
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/platform/HttpClient.h"

namespace {

struct Case {
  std::string name;
  std::shared_ptr<const engine::HttpCall> call;
  bool done_after_hook = false;  // as the last hook left it
  bool done_outside_hook = false;
};

struct Check {
  engine::FrameHooks hooks;
  std::unique_ptr<engine::HttpClient> client = std::make_unique<engine::HttpClient>(hooks);
  // A second client torn down with a request in flight: nothing of it may come back.
  std::unique_ptr<engine::HttpClient> dropped = std::make_unique<engine::HttpClient>(hooks);
  std::vector<Case> cases;
  int frames = 0;
  bool reported = false;
};

engine::HttpRequest Get(const std::string& url, double timeout = 10) {
  engine::HttpRequest r;
  r.url = url;
  r.timeout_seconds = timeout;
  return r;
}

engine::HttpRequest Post(const std::string& url, std::vector<engine::HttpFormField> form) {
  engine::HttpRequest r;
  r.method = engine::HttpRequest::Method::PostForm;
  r.url = url;
  r.form = std::move(form);
  return r;
}

void Frame(void* data) {
  auto& check = *static_cast<Check*>(data);
  ++check.frames;
  // Between two frames the browser runs the fetches' handlers: no call may be done from those.
  for (Case& c : check.cases) c.done_outside_hook = c.done_outside_hook || c.call->done() != c.done_after_hook;
  // Torn down once the other requests are over, so that its own has reached the server.
  if (check.frames == 120) check.dropped.reset();
  const size_t before = check.client->in_flight();
  check.hooks.Run(engine::FramePhase::AfterRoutines);
  for (Case& c : check.cases) c.done_after_hook = c.call->done();
  bool all = true;
  for (const Case& c : check.cases) all = all && c.call->done();
  // After about 20 s the report goes out with what never ended, for the test to name.
  if ((!all && check.frames < 1200) || check.frames < 130 || check.reported) return;
  check.reported = true;
  nlohmann::json out;
  out["in_flight_after"] = check.client->in_flight();
  out["in_flight_before_last"] = before;
  out["frames"] = check.frames;
  for (const Case& c : check.cases) {
    const engine::HttpResult& r = c.call->result();
    out["cases"][c.name] = {{"ok", r.ok}, {"status", r.status}, {"body", r.body}, {"error", r.error},
                            {"done", c.call->done()}, {"done_outside_hook", c.done_outside_hook}};
  }
  const std::string line = "http-check: " + out.dump(-1, ' ', true);
  emscripten_console_log(line.c_str());
}

}  // namespace

int main() {
  auto* check = new Check;
  const std::string origin = emscripten_run_script_string("location.origin");
  auto add = [&](const char* name, engine::HttpRequest request) {
    check->cases.push_back({name, check->client->Send(std::move(request))});
  };
  add("get", Get(origin + "/echo?x=1"));
  add("not_found", Get(origin + "/missing"));
  add("form", Post(origin + "/echo", {{"a", "1", "", ""}, {"b", "x y&z", "", ""}}));
  add("multipart", Post(origin + "/echo", {{"note", "hi", "", ""}, {"file", "bytes\x01\x02", "f.bin", "application/octet-stream"}}));
  add("timeout", Get(origin + "/slow", 0.5));
  engine::HttpRequest capped = Get(origin + "/echo?an=answer+longer+than+its+cap");
  capped.max_body_bytes = 16;
  add("too_large", std::move(capped));
  add("not_http", Get("ftp://127.0.0.1/"));
  // A port the test server found free and closed again.
  const std::string refused = emscripten_run_script_string("new URLSearchParams(location.search).get('refused')");
  add("refused", Get("http://127.0.0.1:" + refused + "/"));
  // A port the browser never connects to.
  add("unsafe_port", Get("http://127.0.0.1:9/"));
  (void)check->dropped->Send(Get(origin + "/hold"));
  emscripten_set_main_loop_arg(Frame, check, 0, false);
  return 0;
}
