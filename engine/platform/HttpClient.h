#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FrameHooks.h"

#ifdef __EMSCRIPTEN__
struct emscripten_fetch_t;
#endif

namespace engine {

/// One field of a web form: text, or binary data sent as a file part.
struct HttpFormField {
  std::string name;
  std::string value;
  /// Non-empty for a binary field: the part's file name (the form then goes as multipart/form-data).
  std::string file_name;
  std::string content_type;
};

/// What to send: a GET, or a POST of a form (url-encoded, or multipart when a field is binary).
struct HttpRequest {
  enum class Method { Get, PostForm };
  Method method = Method::Get;
  /// "http://host[:port]/path?query"; "https://..." where the build has TLS.
  std::string url;
  std::vector<HttpFormField> form;
  /// Limit on connecting and on each wait for the server to send or take data, seconds.
  double timeout_seconds = 10;
  /// The largest answer body taken, bytes once inflated: a larger one fails the request when it
  /// passes the limit (or at once when its declared length does), never held past it.
  size_t max_body_bytes = size_t{4} << 20;
};

/// How a request ended. ok means a 2xx answer; otherwise error describes the failure (no connection,
/// time-out, a closed connection, an error status "HTTP/1.1 404 Not Found", an unsupported address or
/// redirect, a body past the limit).
struct HttpResult {
  bool ok = false;
  /// The HTTP status, 0 when no answer came.
  int status = 0;
  std::string body;
  std::string error;
};

/// A request in flight. Its result is handed back on the frame loop; done() and result() are for the
/// main thread.
class HttpCall {
 public:
  /// True once the frame loop has taken the finished result.
  bool done() const { return delivered_; }
  /// The result; meaningful once done().
  const HttpResult& result() const { return result_; }
  /// Moves the result out, body and all, without a copy; once done().
  HttpResult TakeResult() { return std::move(result_); }
  const HttpRequest& request() const { return request_; }

 private:
  friend class HttpClient;
  HttpRequest request_;
  HttpResult result_;        // written by the worker before it queues the call
  bool delivered_ = false;   // main thread only
  std::mutex stop_mutex_;
  void* client_ = nullptr;   // the worker's connection while it runs, to stop it at teardown
  std::atomic<bool> stopping_{false};
};

/// Sends HTTP requests on worker threads and hands each result back on the main thread in the
/// AfterRoutines phase (HookOrder::kHttpResults), so no frame waits on the network and game code sees
/// results only between its own steps. Built on cpp-httplib; in the browser on its fetch, whose
/// answers come on the page's one thread between frames.
class HttpClient {
 public:
  /// Delivers finished calls through hooks.
  explicit HttpClient(FrameHooks& hooks);
  /// Stops the calls still in flight (they end as failures nobody sees) and joins their threads.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  /// The current engine's client, or null.
  static HttpClient* Current();
  /// True when this build can send https requests (cpp-httplib with OpenSSL).
  static bool SupportsHttps();

  /// Starts a request at once on its own thread; the call is done from the frame after it finished.
  /// Redirects (301, 302, 303, 307, 308) are followed, at most 20, to http and https addresses only.
  std::shared_ptr<HttpCall> Send(HttpRequest request);
  /// Requests started and not yet handed back.
  size_t in_flight() const;

 private:
  void Run(const std::shared_ptr<HttpCall>& call);
  // The request and its redirects, on the worker thread.
  static HttpResult Exchange(HttpCall& call);
  void Deliver();
#ifdef __EMSCRIPTEN__
  static void Finish(emscripten_fetch_t* fetch);
#endif
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<HttpCall>> finished_;
  std::map<HttpCall*, std::pair<std::shared_ptr<HttpCall>, std::thread>> running_;
  HookToken hook_;
};

}  // namespace engine
