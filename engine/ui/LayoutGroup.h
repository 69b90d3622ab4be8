#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

/// Inner margins of a layout, reference units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Reflect(FieldVisitor& v);
};

/// Places the active children of its rectangle. Derived layouts implement Arrange; the group lays
/// out when enabled, in its late step each frame and on Rebuild.
class LayoutGroup : public Component {
 public:
  Padding padding;
  /// Where the children sit inside the padded rectangle across the flow (0 start, 0.5 middle, 1 end).
  float child_alignment = 0.5f;
  /// Lays the children out now.
  void Rebuild();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  virtual void Arrange(RectTransform& self) = 0;
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override { Rebuild(); }
};

/// A row or a column of children at their own sizes, spacing reference units apart: rows run left to
/// right, columns top to bottom.
class FlowLayoutGroup final : public LayoutGroup {
 public:
  std::string_view TypeName() const override { return "FlowLayoutGroup"; }
  /// True for a row, false for a column.
  bool horizontal = true;
  /// Gap between children, reference units.
  float spacing = 0;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Arrange(RectTransform& self) override;
};

}  // namespace engine
