#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

/// An axis-aligned rectangle: min corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

/// The screen rectangle of a UI element. It drives its object's Transform: the local position is the
/// pivot's place in the parent rectangle's space, so an element's world position is its pivot in
/// screen pixels from the bottom left, y up. Anchors are fractions (0..1) of the parent rectangle;
/// sizes and positions are in the parent canvas's reference units (pixels at a scale of 1).
class RectTransform final : public Component {
 public:
  std::string_view TypeName() const override { return "RectTransform"; }

  /// Lower-left anchor, fractions of the parent rectangle (0..1).
  Vector2 anchor_min() const { return anchor_min_; }
  /// Upper-right anchor, fractions of the parent rectangle (0..1).
  Vector2 anchor_max() const { return anchor_max_; }
  /// The point the element is placed and rotated about, fractions of its own rectangle (0..1).
  Vector2 pivot() const { return pivot_; }
  /// Size minus the span between the anchors, reference units.
  Vector2 size_delta() const { return size_delta_; }
  /// The pivot's offset from the anchors' reference point, reference units.
  Vector2 anchored_position() const;

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  /// Sets both anchors to one point (0..1).
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  /// Sets the size in reference units whatever the anchors (size_delta absorbs the anchor span).
  void SetSize(Vector2 size);

  /// This element's rectangle in its own local space (the pivot at the origin), reference units.
  Rect rect() const;
  /// World corners in screen pixels: lower left, upper left, upper right, lower right.
  void GetWorldCorners(Vector2 out[4]) const;
  /// The rectangle's centre in screen pixels.
  Vector2 WorldCenter() const;
  /// True when a screen point (pixels) lies inside the rectangle as it stands on screen.
  bool ContainsScreenPoint(Vector2 screen) const;

  /// Places the element from its parent's current rectangle (keeping its anchored position), then its
  /// descendants. Runs after every change of anchors, pivot or size and when the screen changes.
  void Relayout();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Awake() override { Relayout(); }

 private:
  Vector2 ComputeReference() const;
  Vector2 anchor_min_{0.5f, 0.5f}, anchor_max_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 size_delta_{100, 100};
  // The anchors' reference point last written into the local position; the transform's local
  // position stays the truth, so a tween or the fly effect may move the object directly.
  Vector2 reference_;
};

/// The rectangle of the parent element, or the screen's (in pixels from the bottom left) for a root.
Rect ParentRect(const Transform* t);

}  // namespace engine
