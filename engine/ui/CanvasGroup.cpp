/*
 * Combines the canvas groups on a transform and its ancestors through one shared upward walk,
 * which feeds either a product of alphas or a logical and of the gates. Nothing is cached, so a
 * changed group counts from the next call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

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
      // Only noted here, so further groups on the same object still count before the walk ends.
      stop = stop || g->ignore_parent_groups;
    }
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const Transform* t) {
  float a = 1.0f;
  // Alphas of 0.5 on t and on its parent give 0.25.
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

}  // namespace engine
