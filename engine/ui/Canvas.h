#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

/// The root of a UI tree drawn over the 3D scene. The canvas drives its own RectTransform to cover
/// the screen: its size is the screen divided by the scale factor, so children are laid out in
/// reference units. With scale_with_screen the factor blends the width and height ratios to the
/// reference resolution in log space (match 0 = width, 1 = height), or takes the smaller of them
/// (fit_reference); otherwise it is
/// constant_scale_factor. Canvases draw and take hits in sort_order (higher on top), then in
/// hierarchy order; a canvas inside another canvas is part of the outer tree.
class Canvas final : public Component {
 public:
  std::string_view TypeName() const override { return "Canvas"; }

  /// Higher draws on top of lower.
  int sort_order = 0;
  /// Scale the reference resolution to the screen (else keep constant_scale_factor).
  bool scale_with_screen = true;
  /// The resolution the layout was authored at, pixels (portrait phone).
  Vector2 reference_resolution{1080, 1920};
  /// 0 matches the width, 1 the height, between blends them in log space.
  float match_width_or_height = 0.0f;
  /// Fit the whole reference resolution on the screen: the smaller of the width and height ratios,
  /// so nothing laid out inside it is cut off on a wider or taller screen (match is then unused).
  bool fit_reference = false;
  /// Screen pixels per reference unit when scale_with_screen is off.
  float constant_scale_factor = 1.0f;

  /// Screen pixels per reference unit, as last laid out.
  float scale_factor() const { return scale_factor_; }
  /// The factor this canvas would use on a screen of width × height pixels.
  float ComputeScaleFactor(int width, int height) const;
  /// Fits the canvas to the screen and lays out its tree.
  void Refresh();

  /// Enabled canvases on active objects that are not inside another canvas, bottom first
  /// (sort order, then hierarchy order).
  static std::vector<Canvas*> SortedRoots();
  /// Refreshes every canvas whose screen or settings changed since it was last laid out.
  static void RefreshAll();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float scale_factor_ = 1.0f;
  int laid_out_version_ = -1;
  float laid_out_key_ = -1.0f;
};

/// Hierarchy order key of an object: its scene's index, then sibling indices from the root.
std::vector<int> HierarchyKey(const Transform* t);

}  // namespace engine
