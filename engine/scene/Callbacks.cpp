/*
 * Runs callbacks stored as data by looking up their component and method by name at call time.
 * Invoke finds the component on the target, and FindMethod passes a visitor through that
 * component's Reflect to pick out the callable.
 */
#include "engine/scene/Callbacks.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
/// Visits nothing but methods.
class MethodFinder final : public SkippingVisitor {
 public:
  explicit MethodFinder(std::string_view name) : name_(name) {}
  void Method(std::string_view name, std::function<void(const MethodArg&)> invoke) override {
    // The first method with the name wins; later duplicates are ignored.
    if (!found && name == name_) found = std::move(invoke);
  }
  std::function<void(const MethodArg&)> found;

 private:
  std::string_view name_;
};
}  // namespace

void PersistentCall::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, target);
  DOCKRUN_FIELD(v, component);
  DOCKRUN_FIELD(v, method);
  DOCKRUN_FIELD(v, arg);
}

// The component must not be null; Invoke checks that before calling.
std::function<void(const MethodArg&)> FindMethod(Component* component, std::string_view method) {
  MethodFinder finder(method);
  component->Reflect(finder);
  return std::move(finder.found);
}

void Callbacks::Invoke() const {
  const std::vector<PersistentCall> snapshot = calls;  // a callback may rebind the list
  for (const PersistentCall& call : snapshot) {
    // Resolved just before its own call, so effects of earlier callbacks count.
    GameObject* target = call.target.Get();
    if (!target) continue;
    Component* component = nullptr;
    for (const auto& c : target->components())
      if (c->TypeName() == call.component) {
        component = c.get();
        break;
      }
    std::function<void(const MethodArg&)> invoke = component ? FindMethod(component, call.method) : nullptr;
    if (!invoke) {
      Log::Error("callback " + call.component + "." + call.method + " not found on '" + target->Path() + "'");
      continue;
    }
    invoke(call.arg);
  }
}

}  // namespace engine
