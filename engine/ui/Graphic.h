#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;

/// Something drawn in a UI rectangle: a colour and whether it takes pointer hits. Any graphic that
/// is a raycast target covers what lies under it.
class Graphic : public Component {
 public:

  /// Tint, 0..1 per channel; alpha multiplies with the canvas groups above.
  Color color = Color::White();
  /// Takes pointer hits (and so blocks what lies under it).
  bool raycast_target = true;

  /// This object's RectTransform (added with the graphic when missing).
  RectTransform* rect_transform() const;
  /// color.a times the alpha of the canvas groups above (0..1): what the screen shows.
  float EffectiveAlpha() const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Awake() override;
};

/// How an image is cut by its fill amount.
enum class FillMethod { None = 0, Horizontal = 1 };

/// A coloured rectangle, textured by a sprite (a PNG by asset key) or plain; with the horizontal fill
/// method only the left fill_amount (0..1) of it is drawn.
class Image final : public Graphic {
 public:
  std::string_view TypeName() const override { return "Image"; }

  /// Asset key of a PNG, or empty for a plain colour.
  std::string sprite;
  FillMethod fill_method = FillMethod::None;
  /// Drawn fraction from the left, 0..1, with the horizontal fill method.
  float fill_amount = 1.0f;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// How text sits in its rectangle.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

/// A string drawn with a TrueType font from the data folder, wrapped at the rectangle's width.
class Text final : public Graphic {
 public:
  std::string_view TypeName() const override { return "Text"; }

  /// UTF-8 text; "\n" breaks lines.
  std::string text;
  /// Asset key of a TTF file.
  std::string font = "fonts/DejaVuSans.ttf";
  /// Line height in reference units (pixels at a canvas scale of 1).
  int font_size = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Colour of the outline drawn round every glyph; its alpha multiplies with the text's alpha.
  Color outline_color{0, 0, 0, 1};
  /// Outline thickness in reference units; 0 draws none.
  float outline_width = 0.0f;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

}  // namespace engine
