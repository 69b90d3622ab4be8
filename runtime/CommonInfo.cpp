/*
 * Looks up named entries by walking the matching list from the front until a name is equal, so the
 * cost grows with the list. The reflection methods hand the same lists and their entries, field by
 * field, to a visitor.
 */
#include "runtime/CommonInfo.h"

#include "engine/assets/AssetStore.h"

void Strings::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, string_name);
  DOCKRUN_FIELD(v, string_value);
}

void Curves::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, curve_name);
  DOCKRUN_FIELD(v, curve);
}

void Configs::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, config_name);
  DOCKRUN_FIELD(v, config_file);
}

engine::Transform* CommonInfo::GetPoint(const std::string& point_name) const {
  // The first match ends the search even if its object is gone; a later entry with the same name
  // is not tried.
  for (const Points& p : points)
    if (p.point_name == point_name) return p.point.Get();
  return nullptr;
}

std::string CommonInfo::GetString(const std::string& string_name) const {
  for (const Strings& s : strings)
    if (s.string_name == string_name) return s.string_value;
  return {};
}

const engine::Curve* CommonInfo::GetCurve(const std::string& curve_name) const {
  // By reference, since the address of the entry's curve is returned; a copy would die with the
  // loop.
  for (const Curves& c : curves)
    if (c.curve_name == curve_name) return &c.curve;
  return nullptr;
}

engine::TextAsset* CommonInfo::GetConfigs(const std::string& config_name) const {
  for (const Configs& c : configs)
    if (c.config_name == config_name) return c.config_file.Get();  // an empty key refers to no asset
  return nullptr;
}

engine::ParentFieldsReflected CommonInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, points);
  DOCKRUN_FIELD(v, strings);
  DOCKRUN_FIELD(v, curves);
  DOCKRUN_FIELD(v, configs);
  return parents;
}
