/*
 * Gives drawable UI components their reflected fields, their rectangle and their effective
 * opacity. Image and Text reflect the fields shared through Graphic before their own.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ParentFieldsReflected Graphic::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, color);
  DOCKRUN_FIELD(v, raycast_target);
  return parents;
}

void Graphic::Awake() {
  // An existing RectTransform is kept, so its layout settings survive.
  if (!GetComponent<RectTransform>()) game_object()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rect_transform() const {
  auto* rt = GetComponent<RectTransform>();
  // Adds the component on demand, so this const getter can change the object.
  return rt ? rt : game_object()->AddComponent<RectTransform>();
}

// A colour alpha of 0.8 under one group at 0.5 gives 0.4; the groups are walked on each call.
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
  DOCKRUN_FIELD(v, outline_color);
  DOCKRUN_FIELD(v, outline_width);
  return parents;
}

}  // namespace engine
