// HttpClient in the browser: each request is the browser's own fetch (an XMLHttpRequest through
// Emscripten's fetch API). The page has one thread, so the answer arrives on the main loop between
// frames and is handed to game code in the same AfterRoutines step as on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpEncoding.h"

namespace engine {

namespace {

struct Body {
  std::string content_type;
  std::string data;
};

// A form as url-encoded pairs in their order, or as multipart/form-data when a field is binary,
// exactly as the desktop client sends it.
Body FormBody(const HttpRequest& request) {
  Body body;
  const bool binary = std::any_of(request.form.begin(), request.form.end(),
                                  [](const HttpFormField& f) { return !f.file_name.empty(); });
  if (binary) {
    body.data = EncodeMultipartForm(request.form, body.content_type);
  } else {
    body.content_type = "application/x-www-form-urlencoded";
    body.data = EncodeUrlForm(request.form);
  }
  return body;
}

// Emscripten's close frees a fetch but leaves its XMLHttpRequest running, whose handlers would
// later write into the freed fetch: the request is aborted first (its ids count from 1).
EM_JS(void, AbortRequest, (unsigned id), {
  const xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

// What a request in flight holds: the call, and the body and headers the fetch reads until it ends.
struct WebFetch {
  HttpClient* client = nullptr;
  std::shared_ptr<HttpCall> call;
  Body body;
  const char* headers[3] = {nullptr, nullptr, nullptr};
  double started_ms = 0;
  bool sending = true;  // inside emscripten_fetch, which may fail at once
  bool ended = false;
};

}  // namespace

bool HttpClient::SupportsHttps() { return true; }  // the browser's own TLS

HttpClient::HttpClient(FrameHooks& hooks)
    : hook_(hooks.Add(FramePhase::AfterRoutines, HookOrder::kHttpResults, [this] { Deliver(); })) {
  static bool said = false;
  if (!said) Log::Info("http: requests go through the browser's fetch (https supported)");
  said = true;
}

HttpClient::~HttpClient() {
  hook_.Reset();
  std::map<HttpCall*, std::pair<std::shared_ptr<HttpCall>, std::thread>> running;
  running.swap(running_);
  // The calls still in flight end unseen: each request is aborted, its record dropped, its fetch
  // closed (which may call the handler, finding no record).
  for (auto& [raw, entry] : running) {
    HttpCall& call = *entry.first;
    call.stopping_ = true;
    if (auto* fetch = static_cast<emscripten_fetch_t*>(call.client_)) {
      AbortRequest(fetch->id);
      delete static_cast<WebFetch*>(fetch->userData);
      fetch->userData = nullptr;
      emscripten_fetch_close(fetch);
    }
    call.client_ = nullptr;
  }
}

HttpClient* HttpClient::Current() { return ServiceTable::FindCurrent<HttpClient>(); }

std::shared_ptr<HttpCall> HttpClient::Send(HttpRequest request) {
  auto call = std::make_shared<HttpCall>();
  call->request_ = std::move(request);
  // The page's one thread runs every fetch: the thread of each entry stays empty.
  running_[call.get()].first = call;
  const HttpRequest& r = call->request_;
  HttpAddress address;
  if (!SplitHttpAddress(r.url, address, call->result_.error)) {
    finished_.push_back(call);
    return call;
  }
  auto pending = std::make_unique<WebFetch>();
  pending->client = this;
  pending->call = call;
  pending->started_ms = emscripten_get_now();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r.method == HttpRequest::Method::Get ? "GET" : "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser's limit covers the whole request; 0 would mean none, so the least is 1 ms.
  attr.timeoutMSecs = static_cast<unsigned>(std::max(1.0, r.timeout_seconds * 1000.0));
  if (r.method == HttpRequest::Method::PostForm) {
    pending->body = FormBody(r);
    pending->headers[0] = "Content-Type";
    pending->headers[1] = pending->body.content_type.c_str();
    attr.requestHeaders = pending->headers;
    attr.requestData = pending->body.data.data();
    attr.requestDataSize = pending->body.data.size();
  }
  attr.userData = pending.get();
  attr.onsuccess = attr.onerror = &HttpClient::Finish;
  WebFetch& record = *pending.release();  // the handler owns it from here
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, r.url.c_str());
  record.sending = false;
  if (record.ended) {
    // It failed before the fetch began; the handler has filed it.
    fetch->userData = nullptr;
    delete &record;
    emscripten_fetch_close(fetch);
  } else {
    call->client_ = fetch;
  }
  return call;
}

void HttpClient::Finish(emscripten_fetch_t* fetch) {
  // A fetch closed by the client's destructor comes here without its record.
  auto* record = static_cast<WebFetch*>(fetch->userData);
  if (!record || record->ended) return;
  record->ended = true;
  HttpCall& call = *record->call;
  call.client_ = nullptr;
  HttpResult& result = call.result_;
  const HttpRequest& request = call.request_;
  result.status = fetch->status;
  result.ok = fetch->status >= 200 && fetch->status < 300;
  const auto received = static_cast<size_t>(fetch->numBytes);
  if (fetch->status > 0 && received > request.max_body_bytes) {
    // The browser holds the whole answer before it hands it over; past the limit it is not taken.
    const size_t mib = size_t{1} << 20;
    result.ok = false;
    result.error = "the answer is larger than " +
                   (request.max_body_bytes % mib == 0 ? std::to_string(request.max_body_bytes / mib) + " MiB"
                                                      : std::to_string(request.max_body_bytes) + " bytes") +
                   ": " + request.url;
  } else if (fetch->status > 0) {
    result.body.assign(fetch->data, received);
    if (!result.ok)
      result.error = "HTTP/1.1 " + std::to_string(fetch->status) +
                     (fetch->statusText[0] ? std::string(" ") + fetch->statusText : std::string());
  } else {
    // The browser tells a time-out from a refused connection only by the time it took.
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g s", request.timeout_seconds);
    const bool late = emscripten_get_now() - record->started_ms >= request.timeout_seconds * 1000.0 - 1.0;
    result.error = late ? std::string("no answer within ") + limit + ": " + request.url
                        : "cannot connect to " + request.url;
  }
  record->client->finished_.push_back(record->call);
  if (record->sending) return;  // Send closes it once emscripten_fetch returns
  fetch->userData = nullptr;
  delete record;
  emscripten_fetch_close(fetch);
}

size_t HttpClient::in_flight() const { return running_.size(); }

void HttpClient::Deliver() {
  std::vector<std::shared_ptr<HttpCall>> done;
  done.swap(finished_);
  for (const auto& call : done) {
    running_.erase(call.get());
    call->delivered_ = true;
  }
}

}  // namespace engine
