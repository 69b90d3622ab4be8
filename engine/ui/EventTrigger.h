#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Callbacks.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

/// The pointer events an EventTrigger passes on.
enum class EventTriggerType { PointerDown = 0, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

/// Passes every pointer event on its object to listeners (code) and to bound callbacks (data), in
/// that order. Used for controls that are not buttons, such as the steering wheel.
class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler {
 public:
  using Listener = std::function<void(const PointerEventData&)>;
  std::string_view TypeName() const override { return "EventTrigger"; }

  /// Adds a listener for one event type; listeners run in the order added.
  void AddListener(EventTriggerType type, Listener listener);
  /// Removes every code listener (bound callbacks stay).
  void RemoveAllListeners();

  Callbacks on_pointer_down, on_pointer_up, on_pointer_click, on_begin_drag, on_drag, on_end_drag;

  void OnPointerDown(const PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(const PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(const PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(const PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(const PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  void Fire(EventTriggerType type, const PointerEventData& e);
  std::vector<std::pair<EventTriggerType, Listener>> listeners_;
};

}  // namespace engine
