#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/ComponentList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Walks a canvas tree from the top of the drawing order down; stops at the first hit unless all.
bool HitTree(Transform* t, Vector2 p, bool blocks, std::vector<Graphic*>& out, bool all) {
  GameObject* g = t->game_object();
  if (!g->active_self()) return false;
  const Vector3 s = t->local_scale();
  if (s.x == 0 || s.y == 0) return false;  // nothing below a zero scale is on screen
  // The subtree's own groups decide; a group that ignores its parents restarts the chain.
  for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
    if (!cg->enabled()) continue;
    // With blocks false from above, a group that ignores its parents and blocks raycasts turns it
    // true again for this subtree. The value is passed down by copy, so siblings do not affect
    // each other.
    if (cg->ignore_parent_groups) blocks = cg->blocks_raycasts;
    else blocks = blocks && cg->blocks_raycasts;
  }
  const auto& kids = t->children();
  // Children draw over their parent and later siblings over earlier ones, so the reverse walk
  // comes before this object's own graphics.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (HitTree(*it, p, blocks, out, all) && !all) return true;
  // Tested after the children, since a group further down may have restarted the chain and taken
  // the hit.
  if (!blocks) return false;
  for (Graphic* gr : g->GetComponents<Graphic>()) {
    if (!gr->enabled() || !gr->raycast_target) continue;
    auto* rt = g->GetComponent<RectTransform>();
    if (rt && rt->ContainsScreenPoint(p)) {
      out.push_back(gr);
      if (!all) return true;
      // One entry per object is enough, even if it carries several graphics.
      break;
    }
  }
  return false;
}

std::vector<Graphic*> Raycast(Vector2 p, bool all) {
  // Layout must be current before rectangles are tested against a screen point.
  Canvas::RefreshAll();
  std::vector<Graphic*> out;
  const std::vector<Canvas*> canvases = Canvas::SortedRoots();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Transform* t = (*it)->transform();
    // HitTree checks only each object's own active flag, so inactive ancestors of the canvas have
    // to be ruled out here.
    if (!(*it)->game_object()->active_in_hierarchy()) continue;
    // Groups above a canvas root still gate it.
    const bool blocks = !t->parent() || GroupsBlockRaycasts(t->parent());
    if (HitTree(t, p, blocks, out, all) && !all) break;
  }
  return out;
}

EventSystem* g_current = nullptr;

template <class H, class F>
void Execute(GameObject* target, const char* what, F&& call) {
  if (!target) return;
  // Handlers are gathered as handles before any is called, because a call may add, remove or
  // destroy components while the list is being walked.
  std::vector<Handle<Component>> handlers;
  for (const auto& c : target->components())
    if (c->enabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  for (const Handle<Component>& h : handlers) {
    Component* c = h.Get();
    if (!c || !c->is_active_and_enabled()) continue;  // an earlier handler may have switched it off
    try {
      call(*dynamic_cast<H*>(c));
    } catch (const std::exception& e) {
      LogUiError(c, what, e);
    }
  }
}

}  // namespace

Graphic* RaycastUi(Vector2 screen) {
  auto hits = Raycast(screen, false);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Graphic*> RaycastUiAll(Vector2 screen) { return Raycast(screen, true); }

ParentFieldsReflected EventSystem::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, drag_threshold);
  return parents;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::OnEnable() { g_current = this; }
void EventSystem::OnDisable() {
  // If another event system was enabled later, it stays current when this one goes.
  if (g_current == this) g_current = nullptr;
  // Held presses are dropped without an up or end-drag call; later moves of those fingers are
  // ignored until a new press.
  pointers_.clear();
}

void EventSystem::Update() {
  if (Input* in = game_object()->world()->services().Find<Input>()) Process(in->frame_events());
}

// Tests the stored position against the UI as it stands now, so the answer can change without the
// pointer moving. A finger with no state here is looked up in the input's own pointers.
bool EventSystem::IsPointerOverUI(int finger_id) const {
  auto it = pointers_.find(finger_id);
  if (it != pointers_.end()) return RaycastUi(it->second.position) != nullptr;
  if (Input* in = game_object()->world()->services().Find<Input>())
    for (const Pointer& p : in->pointers())
      if (p.finger_id == finger_id) return RaycastUi(p.position) != nullptr;
  return false;
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
  // Pointers released in an earlier frame are forgotten now; this frame still answers for them.
  std::erase_if(pointers_, [](const auto& kv) { return !kv.second.down; });
  for (const PointerEvent& ev : events) {
    PointerState& s = pointers_[ev.finger_id];
    PointerEventData d;
    d.finger_id = ev.finger_id;
    d.position = ev.position;
    d.delta = ev.position - s.position;
    if (ev.type == PointerEvent::Type::Down) {
      Graphic* hit = RaycastUi(ev.position);
      GameObject* hit_object = hit ? hit->game_object() : nullptr;
      s = PointerState{};
      s.down = true;
      s.position = s.press_position = ev.position;
      s.hit = hit_object;
      d.press_position = ev.position;
      d.delta = {};
      d.hit = hit_object;
      GameObject* press = FindEventHandler<PointerDownHandler>(hit_object);
      Execute<PointerDownHandler>(press, "pointer down", [&](PointerDownHandler& h) { h.OnPointerDown(d); });
      if (!press) press = FindEventHandler<PointerClickHandler>(hit_object);
      s.press = press;
      s.eligible_for_click = press != nullptr;
      s.drag = FindEventHandler<DragHandler>(hit_object);
      continue;
    }
    if (!s.down) {  // a move or release with no press we saw (it began over nothing we track)
      s.position = ev.position;
      continue;
    }
    d.press_position = s.press_position;
    d.hit = s.hit.Get();
    s.position = ev.position;
    if (ev.type == PointerEvent::Type::Move) {
      GameObject* drag = s.drag.Get();
      if (drag && !s.dragging && Vector2::Distance(s.press_position, ev.position) >= drag_threshold) {
        s.dragging = true;
        d.dragging = true;
        Execute<BeginDragHandler>(drag, "begin drag", [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag of something else (a scroll area under a button) takes the press over.
        if (s.press.Get() && s.press.Get() != drag) {
          Execute<PointerUpHandler>(s.press.Get(), "pointer up", [&](PointerUpHandler& h) { h.OnPointerUp(d); });
          s.press = nullptr;
          s.eligible_for_click = false;
        }
      }
      if (s.dragging && drag) {
        d.dragging = true;
        Execute<DragHandler>(drag, "drag", [&](DragHandler& h) { h.OnDrag(d); });
      }
      continue;
    }
    // Up, or a cancel: the press and the drag end as on a release, but a cancelled pointer is over
    // nothing, so it never clicks.
    Graphic* hit = ev.type == PointerEvent::Type::Cancel ? nullptr : RaycastUi(ev.position);
    GameObject* hit_object = hit ? hit->game_object() : nullptr;
    d.hit = hit_object;
    d.dragging = s.dragging;
    GameObject* press = s.press.Get();
    Execute<PointerUpHandler>(press, "pointer up", [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    if (press && s.eligible_for_click && FindEventHandler<PointerClickHandler>(hit_object) == press)
      Execute<PointerClickHandler>(press, "click", [&](PointerClickHandler& h) { h.OnPointerClick(d); });
    if (s.dragging)
      Execute<EndDragHandler>(s.drag.Get(), "end drag", [&](EndDragHandler& h) { h.OnEndDrag(d); });
    s.down = false;
    s.dragging = false;
    s.press = nullptr;
    s.drag = nullptr;
  }
}

}  // namespace engine
