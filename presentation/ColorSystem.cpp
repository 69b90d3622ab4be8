/*
 * Looks up and edits colours in a two-level table, first by type and then by name. Reading and
 * writing both stop at the first record of a type, so a colour that was set is the one read back.
 * The shared instance is set in Awake.
 */
#include "presentation/ColorSystem.h"

ColorSystem* ColorSystem::instance = nullptr;

void ColorItem::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, color_name);
  DOCKRUN_FIELD(v, color);
}

void ColorType::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, color_type);
  DOCKRUN_FIELD(v, colors);
}

void ColorSystem::Awake() { instance = this; }
void ColorSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::Color ColorSystem::GetColor(const std::string& color_type, const std::string& color_name) const {
  for (const ColorType& type : colors) {
    if (type.color_type != color_type) continue;
    for (const ColorItem& item : type.colors)
      if (item.color_name == color_name) return item.color;
    break;  // only the first record of a type counts
  }
  // Callers can't tell a missing colour from one stored as white.
  return engine::Color::White();
}

void ColorSystem::SetColor(const std::string& color_type, const std::string& color_name, const engine::Color& color) {
  for (ColorType& type : colors)
    if (type.color_type == color_type) return SetColor(type, color_name, color);
  colors.push_back(ColorType{color_type, {}});
  // The record is appended first because the overload writes into it by reference; back() is the
  // new, still empty one.
  SetColor(colors.back(), color_name, color);
}

void ColorSystem::SetColor(ColorType& color_type, const std::string& color_name, const engine::Color& color) {
  for (ColorItem& item : color_type.colors)
    if (item.color_name == color_name) {
      item.color = color;
      return;
    }
  color_type.colors.push_back(ColorItem{color_name, color});
}

engine::ParentFieldsReflected ColorSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, colors);
  return parents;
}
