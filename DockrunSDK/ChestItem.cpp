/*
 * Reflects the base class's fields first, then the chest's animator handle.
 */
#include "DockrunSDK/ChestItem.h"

engine::ParentFieldsReflected ChestItem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, mAni);
  return parents;
}
