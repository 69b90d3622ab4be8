#pragma once
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

/// Fades and gates a whole subtree. Alpha multiplies down the tree (drawing only: hits never depend
/// on it, so a panel left active at alpha 0 still takes touches unless blocks_raycasts is off).
/// interactable off makes every selectable below refuse input; blocks_raycasts off lets hits pass
/// through the subtree's graphics. ignore_parent_groups starts a fresh chain here.
class CanvasGroup final : public Component {
 public:
  std::string_view TypeName() const override { return "CanvasGroup"; }

  /// Opacity of the subtree, 0..1.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
  bool ignore_parent_groups = false;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// Product of the alphas of the enabled canvas groups on t and its ancestors (0..1).
float GroupAlpha(const Transform* t);
/// False when an enabled canvas group on t or an ancestor is not interactable.
bool GroupsInteractable(const Transform* t);
/// False when an enabled canvas group on t or an ancestor does not block raycasts.
bool GroupsBlockRaycasts(const Transform* t);

}  // namespace engine
