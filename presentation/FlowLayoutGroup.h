#pragma once
#include "engine/math/Vector.h"
#include "engine/ui/LayoutGroup.h"

/// Flows its children into rows that wrap (horizontal) or columns that wrap (vertical), each child at
/// its own size, m_Spacing apart; cell counts from m_CellSize set where the block starts (the
/// alignment of the padded rectangle) and the group's minimum and preferred sizes.
///
/// A new row starts when the running width plus one more spacing plus the next child would pass the
/// padded width: the spacing after a child is already in the running width, so a row breaks one
/// spacing early (a 320-wide row takes two 100-wide children with spacing 10, not three).
class FlowLayoutGroup : public engine::LayoutGroup {
 public:
  /// Editor settings kept for templates; the layout does not read them.
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  engine::Vector2 m_CellSize{100, 100};
  engine::Vector2 m_Spacing{0, 0};
  bool m_Horizontal = true;

  /// Working values of the last placement.
  int cellsPerMainAxis = 0, actualCellCountX = 0, actualCellCountY = 0;
  float totalWidth = 0, totalHeight = 0, lastMax = 0;

  /// Layout input of the last pass: reference units, flexible sizes -1.
  float minWidth = 0, preferredWidth = 0, flexibleWidth = -1;
  float minHeight = 0, preferredHeight = 0, flexibleHeight = -1;

  engine::Vector2 cellSize() const { return m_CellSize; }
  /// Sets the cell size; a different value lays the children out again.
  void SetCellSize(engine::Vector2 value);
  engine::Vector2 spacing() const { return m_Spacing; }
  /// Sets the spacing; a different value lays the children out again.
  void SetSpacing(engine::Vector2 value);
  bool horizontal() const { return m_Horizontal; }
  void SetHorizontal(bool value);

  /// Minimum and preferred widths from the child count and the cell size.
  void CalculateLayoutInputHorizontal();
  /// Minimum and preferred heights from the cell size.
  void CalculateLayoutInputVertical();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Arrange(engine::RectTransform& self) override;

 private:
  void SetCellsAlongAxis(engine::RectTransform& self);
};
