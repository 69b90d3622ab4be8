#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "runtime/ListWalks.h"
#include "runtime/Variant.h"
#include "runtime/WireDescriptors.h"
#include "runtime/WireValues.h"

/// A system's dispatcher: (function name, argument array) -> result (null when there is none).
using APIFunction = std::function<Variant(const std::string&, const ContentArray&)>;
/// One named operation of a module.
using APICallFunction = std::function<Variant(const ContentArray&)>;

/// A call remembered so that a system registering later still receives it.
struct BulletinAPI {
  std::string api_name;
  std::string api_function;
  ContentArray param;
};

/// Framework system and function names.
struct APIString {
  static constexpr const char* ads_system = "ads_system";
  static constexpr const char* show_debug = "show_debug";
  static constexpr const char* behavior_system = "behavior_system";
  static constexpr const char* behavior_report = "behavior_report";
};

/// The named-function registry: one dispatcher per system name; calls return one untyped value.
/// A call to a system that is not registered returns null. Errors of a function reach the caller.
class APISystem : public engine::Component {
 public:
  static APISystem* instance;

  /// Shared so a call holds its dispatcher cheaply while the call may replace the registration.
  std::map<std::string, std::shared_ptr<const APIFunction>> api_functions;
  std::vector<BulletinAPI> bulletin_apis;

  /// Sets (or replaces) the system's dispatcher, then replays that system's stored calls to it.
  void RegistAPI(const std::string& api_name, APIFunction function);
  /// Forgets the system's dispatcher.
  void RemoveAPI(const std::string& api_name);
  /// Calls the system's function; null if the system is not registered.
  Variant CallAPI(const std::string& api_name, const std::string& api_function, const ContentArray& param);
  /// Stores the call, then makes it (the result is dropped).
  void CallBulletinAPI(const std::string& api_name, const std::string& api_function, const ContentArray& param);
  /// Forgets stored calls: of a system, of one function of a system, or all.
  void ClearBulletinAPI(const std::string& api_name);
  void ClearBulletinAPI(const std::string& api_name, const std::string& api_function);
  void ClearBulletinAPI();
  /// Replays the system's stored calls to one dispatcher: those stored when the replay began and not
  /// cleared before their turn.
  void OnRecieverRegist(const std::string& api_name, const APIFunction& function);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The replays in progress, kept right as stored calls come and go.
  ListWalks walks_;
  void EraseBulletin(size_t index);
};

/// A module's table of named operations and its dispatcher (the convention every module follows).
class APIFunctionTable {
 public:
  APIFunctionTable() = default;
  /// A table for the system registered under system_name (named in its errors).
  explicit APIFunctionTable(std::string system_name) : system_name(std::move(system_name)) {}
  /// Adds an operation; a name added twice, or an empty operation, raises std::logic_error naming it.
  void Add(const std::string& function_name, APICallFunction function);
  /// Adds a typed operation: handler takes the descriptor's argument types and returns its result type.
  template <class R, class... Args, class F>
  void Add(const NamedFunction<R, Args...>& function, F handler) {
    static_assert(std::is_invocable_v<F&, Args...>, "the handler does not take this function's argument types");
    const char* name = function.name;
    Add(name, [name, handler = std::move(handler)](const ContentArray& param) mutable -> Variant {
      if constexpr (std::is_void_v<R>) {
        wire::ApplyUnpacked<Args...>(name, param, handler, std::index_sequence_for<Args...>{});
        return Variant();
      } else {
        return wire::Pack<R>(wire::ApplyUnpacked<Args...>(name, param, handler, std::index_sequence_for<Args...>{}));
      }
    });
  }
  /// Calls the named operation; null for a name not in the table. An entry without an operation
  /// raises std::logic_error naming the system and the function.
  Variant Dispatch(const std::string& function_name, const ContentArray& param) const;
  /// A dispatcher over this table, for APISystem::RegistAPI.
  APIFunction Dispatcher() const;
  std::string system_name;
  std::map<std::string, APICallFunction> api_functions;
};

/// Makes a call from data-bound callbacks (a button's click), with a null argument array.
class APISystemTrigger : public engine::Component {
 public:
  std::string api_name;
  std::string api_function;
  void OnTriggerAPI();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
