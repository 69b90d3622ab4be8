#pragma once
#include "engine/math/Vector.h"

namespace engine {

class GameObject;

/// What a UI pointer handler is told. Positions in screen pixels from the bottom left, y up.
struct PointerEventData {
  int finger_id = 0;
  Vector2 position;
  Vector2 press_position;
  /// Movement since the last event of this pointer, pixels.
  Vector2 delta;
  /// The object the raycast hit under the pointer (may be a child of the handler).
  GameObject* hit = nullptr;
  /// True once the pointer moved past the drag threshold.
  bool dragging = false;
};

/// Handler interfaces: a component that implements one receives that event when its object is the
/// nearest ancestor (or self) of the hit object that handles it.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
