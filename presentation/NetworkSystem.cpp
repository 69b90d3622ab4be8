#include "presentation/NetworkSystem.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

NetworkSystem* NetworkSystem::instance = nullptr;

void NetworkSystem::Awake() { instance = this; }

void NetworkSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::ParentFieldsReflected NetworkSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, timeout_seconds);
  return parents;
}

void NetworkSystem::Get(const std::string& url, TextCallback on_success, TextCallback on_failed) {
  StartRoutine(GetRoutine(url, std::move(on_success), std::move(on_failed)));
}

engine::Routine NetworkSystem::GetRoutine(std::string url, TextCallback on_success, TextCallback on_failed) {
  engine::HttpRequest request;
  request.url = std::move(url);
  return Send(std::move(request), std::move(on_success), std::move(on_failed));
}

void NetworkSystem::PostForm(const std::string& url, const WebForm& form, TextCallback on_success,
                             TextCallback on_failed) {
  StartRoutine(PostFormRoutine(url, form, std::move(on_success), std::move(on_failed)));
}

engine::Routine NetworkSystem::PostFormRoutine(std::string url, WebForm form, TextCallback on_success,
                                               TextCallback on_failed) {
  engine::Log::Info("post_form : " + url);
  engine::HttpRequest request;
  request.method = engine::HttpRequest::Method::PostForm;
  request.url = std::move(url);
  request.form = std::move(form.fields);
  return Send(std::move(request), std::move(on_success), std::move(on_failed));
}

engine::Routine NetworkSystem::Send(engine::HttpRequest request, TextCallback on_success, TextCallback on_failed) {
  auto* client = game_object()->world()->services().Find<engine::HttpClient>();
  if (!client) throw std::logic_error("NetworkSystem: no HTTP client in this engine for " + request.url);
  request.timeout_seconds = timeout_seconds;
  // The call is shared with the worker thread; if this routine stops (the object went inactive or
  // was destroyed), the result is dropped when it comes back and no callback runs.
  const std::shared_ptr<engine::HttpCall> call = client->Send(std::move(request));
  // The condition holds a plain pointer: g++ 12 destroys a lambda temporary of a co_await operand
  // twice, which would release a captured shared_ptr once too often. The frame's `call` keeps it alive.
  const engine::HttpCall* waiting = call.get();
  co_await engine::WaitUntil([waiting] { return waiting->done(); });
  engine::HttpResult result = call->TakeResult();
  TextCallback& due = result.ok ? on_success : on_failed;
  if (!due)
    throw std::invalid_argument(std::string("NetworkSystem: no ") + (result.ok ? "on_success" : "on_failed") +
                                " callback for " + call->request().url);
  due(std::move(result.ok ? result.body : result.error));
}
