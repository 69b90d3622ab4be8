#include "engine/platform/HttpClient.h"

#include <httplib.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/platform/HttpEncoding.h"

namespace engine {

namespace {

// As browsers and cpp-httplib have it.
constexpr int kMaxRedirects = 20;

void SetTimeouts(httplib::Client& client, double seconds) {
  const auto usec = std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
  const time_t sec = static_cast<time_t>(usec.count() / 1000000);
  const time_t rest = static_cast<time_t>(usec.count() % 1000000);
  client.set_connection_timeout(sec, rest);
  client.set_read_timeout(sec, rest);
  client.set_write_timeout(sec, rest);
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

std::string Bytes(size_t n) {
  constexpr size_t kMiB = size_t{1} << 20;
  return n % kMiB == 0 ? std::to_string(n / kMiB) + " MiB" : std::to_string(n) + " bytes";
}

// cpp-httplib reports a read that waited out the time limit and a connection closed early (or an
// answer that is no HTTP) alike; only the time taken tells them apart.
std::string DescribeError(httplib::Error e, double seconds_taken, double timeout_seconds, const std::string& url) {
  switch (e) {
    case httplib::Error::Connection:
      return "cannot connect to " + url;
    case httplib::Error::ConnectionTimeout:
      return "timed out connecting after " + Seconds(timeout_seconds) + ": " + url;
    case httplib::Error::Read:
      if (seconds_taken >= timeout_seconds * 0.99) return "no answer within " + Seconds(timeout_seconds) + ": " + url;
      return "the server closed the connection or sent no valid HTTP answer: " + url;
    case httplib::Error::Write:
      return "the request could not be sent (the connection closed): " + url;
    case httplib::Error::Compression:
      return "the answer's compressed body could not be inflated: " + url;
    case httplib::Error::SSLConnection:
      return "the TLS connection failed: " + url;
    case httplib::Error::SSLServerVerification:
      return "the server's certificate was not accepted: " + url;
    default:
      return "request failed (" + httplib::to_string(e) + "): " + url;
  }
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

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
    std::lock_guard lock(mutex_);
    running.swap(running_);
  }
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

std::shared_ptr<HttpCall> HttpClient::Send(HttpRequest request) {
  auto call = std::make_shared<HttpCall>();
  call->request_ = std::move(request);
  std::lock_guard lock(mutex_);
  auto& slot = running_[call.get()];
  slot.first = call;
  slot.second = std::thread([this, call] { Run(call); });
  return call;
}

size_t HttpClient::in_flight() const {
  std::lock_guard lock(mutex_);
  return running_.size();
}

void HttpClient::Run(const std::shared_ptr<HttpCall>& call) {
  HttpResult result = Exchange(*call);
  std::lock_guard lock(mutex_);
  call->result_ = std::move(result);
  finished_.push_back(call);
}

HttpResult HttpClient::Exchange(HttpCall& call) {
  const HttpRequest& request = call.request_;
  HttpResult result;
  std::string method = "GET", body, content_type;
  if (request.method == HttpRequest::Method::PostForm) {
    method = "POST";
    bool binary = false;
    for (const HttpFormField& f : request.form) binary = binary || !f.file_name.empty();
    if (binary) {
      body = EncodeMultipartForm(request.form, content_type);
    } else {
      body = EncodeUrlForm(request.form);
      content_type = "application/x-www-form-urlencoded";
    }
  }
  std::string url = request.url;
  HttpAddress address;
  if (!SplitHttpAddress(url, address, result.error)) return result;
  for (int redirects = 0;; ++redirects) {
    // Errors name the address that failed, and the one asked for when a redirect led there.
    const std::string named = url == request.url ? url : url + " (redirected from " + request.url + ")";
    if (address.https && !SupportsHttps()) {
      result.error = "https is not available in this build: " + named;
      return result;
    }
    httplib::Client client(address.origin);
    SetTimeouts(client, request.timeout_seconds);
    {
      std::lock_guard lock(call.stop_mutex_);
      if (call.stopping_) {
        result.error = "stopped: " + named;
        return result;
      }
      call.client_ = &client;
    }
    httplib::Request req;
    req.method = method;
    req.path = address.path;
    req.body = body;
    if (!content_type.empty()) req.set_header("Content-Type", content_type);
    // The body goes straight into the result and stops at the limit, inflated or not, chunked or not.
    std::string received;
    bool too_large = false;
    req.response_handler = [&](const httplib::Response& head) {
      const uint64_t declared = head.get_header_value<uint64_t>("Content-Length");
      if (declared > request.max_body_bytes) return !(too_large = true);
      if (declared > 0) received.reserve(static_cast<size_t>(declared));
      return true;
    };
    req.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
      if (size > request.max_body_bytes - received.size()) return !(too_large = true);
      received.append(data, size);
      return true;
    };
    httplib::Response answer;
    httplib::Error error = httplib::Error::Success;
    const auto start = std::chrono::steady_clock::now();
    const bool answered = client.send(req, answer, error);
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    {
      std::lock_guard lock(call.stop_mutex_);
      call.client_ = nullptr;
    }
    if (too_large) {
      result.error = "the answer is larger than " + Bytes(request.max_body_bytes) + ": " + named;
      return result;
    }
    if (!answered) {
      result.error = DescribeError(error, taken, request.timeout_seconds, named);
      return result;
    }
    if (IsRedirect(answer.status) && answer.has_header("Location")) {
      if (redirects == kMaxRedirects) {
        result.error = "too many redirects (more than " + std::to_string(kMaxRedirects) + "): " + request.url;
        return result;
      }
      const std::string next = ResolveRedirect(address, answer.get_header_value("Location"));
      std::string refused;
      if (!SplitHttpAddress(next, address, refused)) {
        result.error = "redirect from " + url + " refused: " + refused;
        return result;
      }
      if (answer.status == 303 && method != "GET") {
        method = "GET";
        body.clear();
        content_type.clear();
      }
      url = next;
      continue;
    }
    result.status = answer.status;
    result.body = std::move(received);
    result.ok = answer.status >= 200 && answer.status < 300;
    if (!result.ok)
      result.error = "HTTP/1.1 " + std::to_string(answer.status) + (answer.reason.empty() ? "" : " " + answer.reason);
    return result;
  }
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
      threads.push_back(std::move(it->second.second));
      running_.erase(it);
    }
  }
  // Each worker has only its return left once it queued its call.
  for (std::thread& t : threads) t.join();
  for (const auto& call : done) call->delivered_ = true;
}

}  // namespace engine
