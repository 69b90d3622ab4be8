/*
 * Computes a UI element's rectangle and writes its pivot position into the Transform. Anchors,
 * pivot and parent rectangle give a reference point; the local position is that point plus the
 * anchored offset, which is read back by subtraction and not stored. Changes of anchors, pivot or
 * size end in Relayout, which works down the tree because a child's reference depends on its
 * parent's rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace engine {

Rect ParentRect(const Transform* t) {
  const Transform* p = t->parent();
  if (p)
    if (auto* prt = p->game_object()->GetComponent<RectTransform>()) return prt->rect();
  // Roots (canvases) sit in screen pixels from the bottom left.
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

ParentFieldsReflected RectTransform::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  Visit(v, "anchor_min", anchor_min_);
  Visit(v, "anchor_max", anchor_max_);
  Visit(v, "pivot", pivot_);
  Visit(v, "size_delta", size_delta_);
  Vector2 ap = anchored_position();
  Visit(v, "anchored_position", ap);
  if (v.reading()) {
    // The offset just read is added to the reference, so the reference must first match the
    // anchors and pivot read above. Relayout then carries the result to the children.
    reference_ = ComputeReference();
    SetAnchoredPosition(ap);
    Relayout();
  }
  return parents;
}

Vector2 RectTransform::anchored_position() const {
  const Vector3 p = transform()->local_position();
  return Vector2{p.x, p.y} - reference_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  const Vector3 p = transform()->local_position();
  transform()->SetLocalPosition({reference_.x + v.x, reference_.y + v.y, p.z});
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchor_min_ = v;
  Relayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchor_max_ = v;
  Relayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchor_min_ = min;
  anchor_max_ = max;
  Relayout();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Relayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  size_delta_ = v;
  Relayout();
}
void RectTransform::SetSize(Vector2 size) {
  const Rect pr = ParentRect(transform());
  // With a parent 1000 wide and anchors at 0.25 and 0.75, a size of 600 stores a delta of 100, and
  // rect() adds the span of 500 back.
  SetSizeDelta({size.x - pr.width * (anchor_max_.x - anchor_min_.x), size.y - pr.height * (anchor_max_.y - anchor_min_.y)});
}

Rect RectTransform::rect() const {
  const Rect pr = ParentRect(transform());
  const float w = pr.width * (anchor_max_.x - anchor_min_.x) + size_delta_.x;
  const float h = pr.height * (anchor_max_.y - anchor_min_.y) + size_delta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::ComputeReference() const {
  const Rect pr = ParentRect(transform());
  const Vector2 lo{pr.x + pr.width * anchor_min_.x, pr.y + pr.height * anchor_min_.y};
  const Vector2 hi{pr.x + pr.width * anchor_max_.x, pr.y + pr.height * anchor_max_.y};
  // The pivot picks the point between the anchors: a parent from -500 to 500 with anchors 0 and 1
  // and pivot 0.25 gives -250.
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

void RectTransform::Relayout() {
  // Must be read before reference_ changes, as it is the local position minus the old reference:
  // local 150 with reference 100 is an offset of 50, and a new reference of 200 moves the element
  // to 250.
  const Vector2 ap = anchored_position();
  reference_ = ComputeReference();
  SetAnchoredPosition(ap);
  for (Transform* child : transform()->children())
    if (auto* rt = child->game_object()->GetComponent<RectTransform>()) rt->Relayout();
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  const Rect r = rect();
  const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
  for (int i = 0; i < 4; ++i) {
    const Vector3 w = transform()->TransformPoint(local[i]);
    out[i] = {w.x, w.y};
  }
}

Vector2 RectTransform::WorldCenter() const {
  const Vector2 c = rect().center();
  const Vector3 w = transform()->TransformPoint({c.x, c.y, 0});
  return {w.x, w.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  const Vector3 s = transform()->lossy_scale();
  // A zero scale cannot be inverted, and such an element covers no area to hit.
  if (s.x == 0 || s.y == 0) return false;
  const Vector3 local = transform()->InverseTransformPoint({screen.x, screen.y, transform()->position().z});
  return rect().Contains({local.x, local.y});
}

}  // namespace engine
