#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

/// A named colour.
struct ColorItem {
  std::string color_name;
  engine::Color color = engine::Color::White();
  void Reflect(engine::FieldVisitor& v);
};

/// The colours of one type.
struct ColorType {
  std::string color_type;
  std::vector<ColorItem> colors;
  void Reflect(engine::FieldVisitor& v);
};

/// Colours by type and name, from the table set on the scene object. Only the first record of a
/// type is searched; anything not found is white.
class ColorSystem : public engine::Component {
 public:
  static ColorSystem* instance;

  std::vector<ColorType> colors;

  /// The colour named color_name in the first record of color_type; white when either is missing.
  engine::Color GetColor(const std::string& color_type, const std::string& color_name) const;
  /// Sets the colour in the first record of the type, appending the type when it is missing.
  void SetColor(const std::string& color_type, const std::string& color_name, const engine::Color& color);
  /// Overwrites the first item of that name in the record, or appends one.
  static void SetColor(ColorType& color_type, const std::string& color_name, const engine::Color& color);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
