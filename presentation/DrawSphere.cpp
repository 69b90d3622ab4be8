/*
 * Exposes the marker's color and radius as reflected fields.
 */
#include "presentation/DrawSphere.h"

engine::ParentFieldsReflected DrawSphere::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, color);
  DOCKRUN_FIELD(v, radius);
  return parents;
}
