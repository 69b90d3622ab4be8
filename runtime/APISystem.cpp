/*
 * Routes calls by system name to registered dispatchers, and by function name to the operations in
 * an APIFunctionTable. Bulletin calls are also stored, and registering a dispatcher replays those
 * addressed to its system. Replays run through walks_, which is told of each insertion and removal
 * because a replayed function may change the list while it is being walked.
 */
#include "runtime/APISystem.h"

#include <stdexcept>

APISystem* APISystem::instance = nullptr;

void APISystem::Awake() { instance = this; }
void APISystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void APISystem::RegistAPI(const std::string& api_name, APIFunction function) {
  auto shared = std::make_shared<const APIFunction>(std::move(function));
  api_functions[api_name] = shared;
  // The replay uses the local shared pointer, so the dispatcher stays alive even if it replaces or
  // removes its own registration meanwhile.
  OnRecieverRegist(api_name, *shared);
}

void APISystem::RemoveAPI(const std::string& api_name) { api_functions.erase(api_name); }

Variant APISystem::CallAPI(const std::string& api_name, const std::string& api_function, const ContentArray& param) {
  auto it = api_functions.find(api_name);
  // An unknown system and an empty dispatcher both give a null Variant.
  if (it == api_functions.end() || !*it->second) return {};
  const std::shared_ptr<const APIFunction> dispatcher = it->second;  // the call may replace the registration
  return (*dispatcher)(api_function, param);
}

void APISystem::CallBulletinAPI(const std::string& api_name, const std::string& api_function,
                                const ContentArray& param) {
  // Storing does not depend on delivery: a call that reaches its system now stays stored and is
  // replayed if that system registers again.
  bulletin_apis.push_back(BulletinAPI{api_name, api_function, param});
  walks_.Inserted(&bulletin_apis, bulletin_apis.size() - 1);
  CallAPI(api_name, api_function, param);
}

void APISystem::EraseBulletin(size_t index) {
  bulletin_apis.erase(bulletin_apis.begin() + static_cast<std::ptrdiff_t>(index));
  walks_.Removed(&bulletin_apis, index);
}

void APISystem::ClearBulletinAPI(const std::string& api_name) {
  // Runs from the back so that an erase leaves the indexes still to visit unchanged.
  for (size_t i = bulletin_apis.size(); i-- > 0;)
    if (bulletin_apis[i].api_name == api_name) EraseBulletin(i);
}

void APISystem::ClearBulletinAPI(const std::string& api_name, const std::string& api_function) {
  for (size_t i = bulletin_apis.size(); i-- > 0;)
    if (bulletin_apis[i].api_name == api_name && bulletin_apis[i].api_function == api_function) EraseBulletin(i);
}

void APISystem::ClearBulletinAPI() {
  for (size_t i = bulletin_apis.size(); i-- > 0;) EraseBulletin(i);
}

void APISystem::OnRecieverRegist(const std::string& api_name, const APIFunction& function) {
  if (!function) return;
  // Bounded to the calls stored when the replay began: a dispatcher that stores a call to itself
  // while being replayed has received it already, and would otherwise never finish.
  ListWalks::Walk walk(walks_, bulletin_apis, true);
  while (const BulletinAPI* bulletin = walk.Next())
    if (bulletin->api_name == api_name) {
      const BulletinAPI call = *bulletin;  // the entry may be cleared during the call
      // An exception from the function ends the replay and leaves RegistAPI with the dispatcher
      // already registered.
      function(call.api_function, call.param);
    }
}

namespace {
std::logic_error EmptyFunction(const std::string& system_name, const std::string& function_name) {
  return std::logic_error("named function '" + function_name + "' of '" + system_name + "' has no operation");
}
}  // namespace

void APIFunctionTable::Add(const std::string& function_name, APICallFunction function) {
  if (!function) throw EmptyFunction(system_name, function_name);
  // emplace keeps the existing operation when the name is taken, so the error leaves the table as
  // it was.
  if (!api_functions.emplace(function_name, std::move(function)).second)
    throw std::logic_error("function '" + function_name + "' of '" + system_name + "' is already in the table");
}

Variant APIFunctionTable::Dispatch(const std::string& function_name, const ContentArray& param) const {
  auto it = api_functions.find(function_name);
  if (it == api_functions.end()) return {};
  // api_functions is public, so an empty operation can get in without passing Add's check.
  if (!it->second) throw EmptyFunction(system_name, function_name);
  return it->second(param);
}

APIFunction APIFunctionTable::Dispatcher() const {
  // The dispatcher holds a pointer to this table: the table must outlive it and must not be moved.
  return [this](const std::string& name, const ContentArray& param) { return Dispatch(name, param); };
}

void APISystemTrigger::OnTriggerAPI() { APISystem::instance->CallAPI(api_name, api_function, nullptr); }

engine::ParentFieldsReflected APISystemTrigger::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, api_name);
  DOCKRUN_FIELD(v, api_function);
  v.Method("OnTriggerAPI", [this](const engine::MethodArg&) { OnTriggerAPI(); });
  return parents;
}
