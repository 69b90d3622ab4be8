/*
 * Turns layout positions counted from the top left into anchors, sizes and anchored positions on
 * child rectangles. Rebuild passes the object's own RectTransform to the derived Arrange, and does
 * nothing without one; Arrange can then draw on the helpers for the child list, the start offset
 * and the placing, which work on one axis at a time.
 */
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

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform()->children()) {
    if (!child->game_object()->active_self()) continue;
    if (auto* c = child->game_object()->GetComponent<RectTransform>()) out.push_back(c);
  }
  return out;
}

float LayoutGroup::GetStartOffset(const RectTransform& self, int axis, float required_space) const {
  const Rect r = self.rect();
  const float available = axis == 0 ? r.width : r.height;
  // Padding counts as required space: width 400, left 10, right 30 and a block of 200 leave 160
  // free, so alignment 0.5 starts the block at 10 + 80 = 90.
  const float required = required_space + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float alignment = axis == 0 ? child_alignment.x : child_alignment.y;
  return (axis == 0 ? padding.left : padding.top) + (available - required) * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetAnchors({0, 1}, {0, 1});
  Vector2 s = child.size_delta();
  Vector2 p = child.anchored_position();
  if (axis == 0) {
    s.x = size;
    p.x = pos + size * child.pivot().x;
  } else {
    s.y = size;
    // Anchored y runs up, so the sign turns: pos 20, size 100 and pivot 0.5 give -20 - 50 = -70.
    p.y = -pos - size * (1.0f - child.pivot().y);
  }
  child.SetSizeDelta(s);
  child.SetAnchoredPosition(p);
}

}  // namespace engine
