#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

/// Inner margins of a layout, reference units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  void Reflect(FieldVisitor& v);
};

/// Places the active children of its rectangle. Derived layouts implement Arrange; the group lays
/// out when enabled, in its late step each frame and on Rebuild. Layout positions run from the
/// rectangle's upper-left corner, x to the right and y down, as layout systems count them.
class LayoutGroup : public Component {
 public:
  Padding padding;
  /// Where the laid-out block sits in the free space of the padded rectangle: x from the left
  /// (0 left, 0.5 centre, 1 right), y from the top (0 top, 0.5 middle, 1 bottom).
  Vector2 child_alignment{0, 0};
  /// Lays the children out now.
  void Rebuild();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  virtual void Arrange(RectTransform& self) = 0;
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override { Rebuild(); }

  /// The active children that have a rectangle, in order.
  std::vector<RectTransform*> LayoutChildren() const;
  /// The offset from the upper-left corner (axis 0: x, 1: y) at which a block of required_space
  /// (without padding) starts, given the padding and the alignment; reference units.
  float GetStartOffset(const RectTransform& self, int axis, float required_space) const;
  /// Pins child to the upper-left corner and puts its edge at pos along axis (down for y) with size.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
};

}  // namespace engine
