#pragma once
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

/// The topmost UI graphic under a screen point (pixels from the bottom left): canvases from the
/// highest sort order down, inside a canvas later siblings before earlier ones and children before
/// their parent. Any enabled raycast-target graphic covers what lies under it. Inactive objects,
/// zero-scale elements and subtrees under a canvas group that does not block raycasts never hit;
/// alpha plays no part. Null when nothing is hit.
Graphic* RaycastUi(Vector2 screen);
/// Every graphic under the point, topmost first (for tools and tests).
std::vector<Graphic*> RaycastUiAll(Vector2 screen);

/// Turns this frame's pointer events from engine::Input into UI events in its per-frame step: down
/// to the hit element (or the nearest ancestor handling it), begin-drag once a pointer has moved
/// drag_threshold pixels from its press, drag while it moves, end-drag and up on release or cancel,
/// and a click when a pointer is released (not cancelled) over the element it pressed (unless a drag
/// of another element took it over). Errors raised by handlers are logged and dispatch goes on.
class EventSystem final : public Component {
 public:
  std::string_view TypeName() const override { return "EventSystem"; }

  /// Distance a pointer must move from its press before a drag begins, pixels.
  float drag_threshold = 10.0f;

  /// The enabled event system, or null.
  static EventSystem* current();
  /// True when the finger's last known position (this frame's or a held pointer's) is over a UI graphic.
  bool IsPointerOverUI(int finger_id) const;
  /// Dispatches the given events now (the per-frame step calls this with the frame's events).
  void Process(const std::vector<PointerEvent>& events);

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct PointerState {
    Vector2 position, press_position;
    Handle<GameObject> press, drag, hit;
    bool dragging = false, eligible_for_click = false, down = false;
  };
  std::map<int, PointerState> pointers_;
};

/// The nearest object from g up (g included) with an enabled component of an active object that
/// implements handler H, or null.
template <class H>
GameObject* FindEventHandler(GameObject* g) {
  for (; g; g = g->ParentObject()) {
    if (!g->active_in_hierarchy()) continue;
    for (const auto& c : g->components())
      if (c->enabled() && dynamic_cast<H*>(c.get())) return g;
  }
  return nullptr;
}

}  // namespace engine
