/*
 * Hands each pointer event first to the code listeners of its type, then to the callbacks bound to
 * that type. An exception from a listener is logged and the remaining ones still run.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/ui/Selectable.h"

namespace engine {

ParentFieldsReflected EventTrigger::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, on_pointer_down);
  DOCKRUN_FIELD(v, on_pointer_up);
  DOCKRUN_FIELD(v, on_pointer_click);
  DOCKRUN_FIELD(v, on_begin_drag);
  DOCKRUN_FIELD(v, on_drag);
  DOCKRUN_FIELD(v, on_end_drag);
  return parents;
}

void EventTrigger::AddListener(EventTriggerType type, Listener listener) {
  listeners_.emplace_back(type, std::move(listener));
}

void EventTrigger::RemoveAllListeners() { listeners_.clear(); }

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
  // Iterating a copy lets a listener add or remove listeners; such changes take effect from the
  // next event.
  const auto copy = listeners_;
  for (const auto& [t, l] : copy) {
    if (t != type) continue;
    try {
      l(e);
    } catch (const std::exception& ex) {
      LogUiError(this, "pointer listener", ex);
    }
  }
  // The order must match EventTriggerType, whose value is the index: Drag is 4 and picks on_drag.
  const Callbacks* calls[] = {&on_pointer_down, &on_pointer_up, &on_pointer_click, &on_begin_drag, &on_drag, &on_end_drag};
  InvokeUiCallbacks(this, "pointer callback", *calls[static_cast<int>(type)]);
}

}  // namespace engine
