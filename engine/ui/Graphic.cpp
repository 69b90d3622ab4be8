#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ParentFieldsReflected CanvasGroup::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, alpha);
  DOCKRUN_FIELD(v, interactable);
  DOCKRUN_FIELD(v, blocks_raycasts);
  DOCKRUN_FIELD(v, ignore_parent_groups);
  return parents;
}

namespace {
// Walks the enabled groups from t up, stopping after one that ignores its parents.
template <class F>
void ForGroups(const Transform* t, F&& f) {
  for (; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->game_object()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      f(*g);
      stop = stop || g->ignore_parent_groups;
    }
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const Transform* t) {
  float a = 1.0f;
  ForGroups(t, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool GroupsInteractable(const Transform* t) {
  bool ok = true;
  ForGroups(t, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const Transform* t) {
  bool ok = true;
  ForGroups(t, [&](const CanvasGroup& g) { ok = ok && g.blocks_raycasts; });
  return ok;
}

ParentFieldsReflected Graphic::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, color);
  DOCKRUN_FIELD(v, raycast_target);
  return parents;
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) game_object()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rect_transform() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt : game_object()->AddComponent<RectTransform>();
}

float Graphic::EffectiveAlpha() const { return color.a * GroupAlpha(transform()); }

ParentFieldsReflected Image::ReflectFields(FieldVisitor& v) {
  const auto parents = Graphic::ReflectFields(v);
  DOCKRUN_FIELD(v, sprite);
  DOCKRUN_FIELD(v, fill_method);
  DOCKRUN_FIELD(v, fill_amount);
  return parents;
}

ParentFieldsReflected Text::ReflectFields(FieldVisitor& v) {
  const auto parents = Graphic::ReflectFields(v);
  DOCKRUN_FIELD(v, text);
  DOCKRUN_FIELD(v, font);
  DOCKRUN_FIELD(v, font_size);
  DOCKRUN_FIELD(v, alignment);
  return parents;
}

}  // namespace engine
