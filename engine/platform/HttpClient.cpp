/*
 * Runs each HTTP request on a worker thread of its own and hands the finished result back on the
 * frame loop. Send files a call in running_ and starts Run, which splits the address, talks to the
 * server and queues the call in finished_. Deliver, hooked into the frame, then joins the worker
 * and marks the call delivered. mutex_ guards both containers, while a call's own stop_mutex_
 * guards the client pointer through which the destructor interrupts a blocked worker.
 */
#include "engine/platform/HttpClient.h"

#include <httplib.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/platform/HttpAddress.h"

namespace engine {

namespace {

void SetTimeouts(httplib::Client& client, double seconds) {
  // Whole microseconds are split in two: 2.5 s becomes 2500000, passed on as 2 s and 500000 us.
  const auto usec = std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
  const time_t sec = static_cast<time_t>(usec.count() / 1000000);
  const time_t rest = static_cast<time_t>(usec.count() % 1000000);
  client.set_connection_timeout(sec, rest);
  client.set_read_timeout(sec, rest);
  client.set_write_timeout(sec, rest);
}

// %g drops trailing zeros, so a limit of 10 reads "10 s" and 0.5 reads "0.5 s".
std::string DescribeError(httplib::Error e, const HttpRequest& request) {
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g s", request.timeout_seconds);
  switch (e) {
    case httplib::Error::Connection:
      return "cannot connect to " + request.url;
    case httplib::Error::ConnectionTimeout:
      return std::string("timed out connecting after ") + limit + ": " + request.url;
    case httplib::Error::Read:
      return std::string("no answer within ") + limit + " (or the connection closed): " + request.url;
    default:
      return "request failed (" + httplib::to_string(e) + "): " + request.url;
  }
}

}  // namespace

bool HttpClient::SupportsHttps() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

HttpClient::HttpClient(FrameHooks& hooks)
    : hook_(hooks.Add(FramePhase::AfterRoutines, HookOrder::kHttpResults, [this] { Deliver(); })) {
  static std::once_flag said;
  std::call_once(said, [] {
    Log::Info(SupportsHttps() ? "http: https addresses are supported (TLS through OpenSSL)"
                              : "http: this build has no TLS; https addresses fail");
  });
}

HttpClient::~HttpClient() {
  hook_.Reset();
  std::map<HttpCall*, std::pair<std::shared_ptr<HttpCall>, std::thread>> running;
  {
    // The entries are taken out under the lock but joined without it: a worker locks mutex_ to
    // queue its call, so joining while holding it would deadlock.
    std::lock_guard lock(mutex_);
    running.swap(running_);
  }
  // Every call is told to stop before the first join, so the workers wind down side by side.
  for (auto& [raw, entry] : running) {
    HttpCall& call = *entry.first;
    std::lock_guard lock(call.stop_mutex_);
    call.stopping_ = true;
    if (call.client_) static_cast<httplib::Client*>(call.client_)->stop();
  }
  for (auto& [raw, entry] : running)
    if (entry.second.joinable()) entry.second.join();
}

HttpClient* HttpClient::Current() { return ServiceTable::FindCurrent<HttpClient>(); }

std::shared_ptr<const HttpCall> HttpClient::Send(HttpRequest request) {
  auto call = std::make_shared<HttpCall>();
  call->request_ = std::move(request);
  std::lock_guard lock(mutex_);
  // The entry shares ownership, so the raw pointer stays a valid key even if the caller drops the
  // call.
  auto& slot = running_[call.get()];
  slot.first = call;
  // Started with mutex_ held: a quick worker cannot queue its call, nor Deliver look for its
  // thread, before the slot is filled.
  slot.second = std::thread([this, call] { Run(call); });
  return call;
}

size_t HttpClient::in_flight() const {
  std::lock_guard lock(mutex_);
  return running_.size();
}

void HttpClient::Run(const std::shared_ptr<HttpCall>& call) {
  const HttpRequest& request = call->request_;
  HttpResult& result = call->result_;
  HttpAddress url;
  // Nothing to do in this branch, as the split has already set result.error.
  if (!SplitHttpAddress(request.url, url, result.error)) {
  } else if (url.https && !SupportsHttps()) {
    result.error = "https is not available in this build: " + request.url;
  } else {
    httplib::Client client(url.origin);
    SetTimeouts(client, request.timeout_seconds);
    client.set_follow_location(true);
    {
      // Registering under stop_mutex_ leaves no gap: either the destructor finds the client and
      // stops it, or this worker finds stopping_ set and sends nothing.
      std::lock_guard lock(call->stop_mutex_);
      call->client_ = call->stopping_ ? nullptr : &client;
    }
    if (call->stopping_) {
      result.error = "stopped: " + request.url;
    } else {
      httplib::Result answer = [&] {
        if (request.method == HttpRequest::Method::Get) return client.Get(url.path);
        bool binary = false;
        // One field with a file name turns the whole form into multipart.
        for (const HttpFormField& f : request.form) binary = binary || !f.file_name.empty();
        if (binary) {
          httplib::MultipartFormDataItems items;
          for (const HttpFormField& f : request.form) items.push_back({f.name, f.value, f.file_name, f.content_type});
          return client.Post(url.path, items);
        }
        httplib::Params params;
        for (const HttpFormField& f : request.form) params.emplace(f.name, f.value);
        return client.Post(url.path, params);
      }();
      {
        // Cleared before client leaves its scope, so the destructor cannot call stop() on a
        // destroyed object.
        std::lock_guard lock(call->stop_mutex_);
        call->client_ = nullptr;
      }
      if (!answer) {
        result.error = DescribeError(answer.error(), request);
      } else {
        result.status = answer->status;
        result.body = answer->body;
        // A 404 keeps its status and body but is not ok, and also gets an error text.
        result.ok = answer->status >= 200 && answer->status < 300;
        if (!result.ok)
          result.error = "HTTP/1.1 " + std::to_string(answer->status) +
                         (answer->reason.empty() ? "" : " " + answer->reason);
      }
    }
  }
  // Queued last, once the result is complete; taking the same mutex in Deliver makes those writes
  // visible to the main thread.
  std::lock_guard lock(mutex_);
  finished_.push_back(call);
}

void HttpClient::Deliver() {
  std::vector<std::shared_ptr<HttpCall>> done;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    done.swap(finished_);
    for (const auto& call : done) {
      auto it = running_.find(call.get());
      if (it == running_.end()) continue;
      // The thread is moved out before the erase, since destroying a joinable std::thread
      // terminates the program. Joining after the lock is released keeps Send and other workers
      // from waiting.
      threads.push_back(std::move(it->second.second));
      running_.erase(it);
    }
  }
  // Each worker has only its return left once it queued its call.
  for (std::thread& t : threads) t.join();
  for (const auto& call : done) call->delivered_ = true;
}

}  // namespace engine
