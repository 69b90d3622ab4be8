#include "engine/ui/LayoutGroup.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Padding::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, left);
  DOCKRUN_FIELD(v, right);
  DOCKRUN_FIELD(v, top);
  DOCKRUN_FIELD(v, bottom);
}

ParentFieldsReflected LayoutGroup::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, padding);
  DOCKRUN_FIELD(v, child_alignment);
  return parents;
}

void LayoutGroup::Rebuild() {
  if (auto* rt = GetComponent<RectTransform>()) Arrange(*rt);
}

ParentFieldsReflected FlowLayoutGroup::ReflectFields(FieldVisitor& v) {
  const auto parents = LayoutGroup::ReflectFields(v);
  DOCKRUN_FIELD(v, horizontal);
  DOCKRUN_FIELD(v, spacing);
  return parents;
}

void FlowLayoutGroup::Arrange(RectTransform& self) {
  const Rect r = self.rect();
  // The cursor runs along the flow in the parent's local space; children are pinned to the
  // rectangle's lower-left corner so that their anchored position is that local place.
  float along = horizontal ? r.x + padding.left : r.y + r.height - padding.top;
  for (Transform* child : transform()->children()) {
    if (!child->game_object()->active_self()) continue;
    auto* c = child->game_object()->GetComponent<RectTransform>();
    if (!c) continue;
    const Rect cr = c->rect();
    const Vector2 size = cr.size();
    c->SetAnchors({0, 0}, {0, 0});
    c->SetSizeDelta(size);
    const Vector2 pv = c->pivot();
    // The self rect's min corner, relative to the anchor point (0,0 of the parent rect).
    const Vector2 origin{-r.x, -r.y};
    if (horizontal) {
      const float free = r.height - padding.top - padding.bottom - size.y;
      const float y = r.y + padding.bottom + free * (1.0f - child_alignment);
      c->SetAnchoredPosition({origin.x + along + pv.x * size.x, origin.y + y + pv.y * size.y});
      along += size.x + spacing;
    } else {
      const float free = r.width - padding.left - padding.right - size.x;
      const float x = r.x + padding.left + free * child_alignment;
      along -= size.y;
      c->SetAnchoredPosition({origin.x + x + pv.x * size.x, origin.y + along + pv.y * size.y});
      along -= spacing;
    }
  }
}

}  // namespace engine
