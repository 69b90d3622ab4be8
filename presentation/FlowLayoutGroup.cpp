/*
 * Places children one after another at their own sizes, wrapping into rows or columns as
 * m_Horizontal says. Arrange refreshes the size inputs, then SetCellsAlongAxis walks the children
 * once, with totalWidth and totalHeight as the running offsets. m_CellSize never sizes a child; it
 * feeds the size inputs and the cell counts that fix where the block starts. The setters call
 * Rebuild only when a value really changes.
 */
#include "presentation/FlowLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

engine::ParentFieldsReflected FlowLayoutGroup::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = LayoutGroup::ReflectFields(v);
  DOCKRUN_FIELD(v, m_CellSize);
  DOCKRUN_FIELD(v, m_Spacing);
  DOCKRUN_FIELD(v, m_Horizontal);
  return parents;
}

void FlowLayoutGroup::SetCellSize(engine::Vector2 value) {
  if (value.x == m_CellSize.x && value.y == m_CellSize.y) return;
  m_CellSize = value;
  Rebuild();
}

void FlowLayoutGroup::SetSpacing(engine::Vector2 value) {
  if (value.x == m_Spacing.x && value.y == m_Spacing.y) return;
  m_Spacing = value;
  Rebuild();
}

void FlowLayoutGroup::SetHorizontal(bool value) {
  if (value == m_Horizontal) return;
  m_Horizontal = value;
  Rebuild();
}

void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
  const size_t count = LayoutChildren().size();
  // Aims at a roughly square grid: 5 children give 3 columns, which with 100-wide cells and
  // spacing 10 prefer 3 * 110 - 10 = 320 plus padding.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  minWidth = padding.horizontal() + m_CellSize.x;
  preferredWidth = padding.horizontal() + columns * (m_CellSize.x + m_Spacing.x) - m_Spacing.x;
  flexibleWidth = -1;
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
  // Both heights cover a single cell: height 100 with a vertical padding of 10 gives 110, whatever
  // the child count.
  minHeight = preferredHeight = padding.vertical() + m_CellSize.y;
  flexibleHeight = -1;
}

void FlowLayoutGroup::Arrange(engine::RectTransform& self) {
  // A layout system runs the placement once per axis pass; one placement sets both axes, and a
  // second with the same input would change nothing.
  CalculateLayoutInputHorizontal();
  CalculateLayoutInputVertical();
  SetCellsAlongAxis(self);
}

void FlowLayoutGroup::SetCellsAlongAxis(engine::RectTransform& self) {
  const std::vector<engine::RectTransform*> children = LayoutChildren();
  const int count = static_cast<int>(children.size());
  const engine::Rect r = self.rect();
  // Counts the cells that fit. One gap is added to the space because the last cell needs none
  // after it: 320 with cell 100 and gap 10 gives 330 / 110 = 3. The small extra keeps an exact fit
  // from rounding down, and at least one cell is always counted. A cell plus gap of zero or less
  // counts as unlimited, which avoids the division.
  const auto cells = [](float space, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
  };
  const int across = cells(r.width - padding.horizontal(), m_CellSize.x, m_Spacing.x);
  const int down = cells(r.height - padding.vertical(), m_CellSize.y, m_Spacing.y);
  cellsPerMainAxis = across;
  actualCellCountX = std::min(across, count);
  // Rows are rounded up: 7 children at 3 across need 3. The unlimited case is split off because
  // adding count to INT_MAX would overflow.
  actualCellCountY = across == INT_MAX ? std::min(down, count > 0 ? 1 : 0)
                                       : std::min(down, (count + across - 1) / across);
  const float required_x = actualCellCountX * m_CellSize.x + (actualCellCountX - 1) * m_Spacing.x;
  const float required_y = actualCellCountY * m_CellSize.y + (actualCellCountY - 1) * m_Spacing.y;
  const float start_x = GetStartOffset(self, 0, required_x);
  const float start_y = GetStartOffset(self, 1, required_y);

  totalWidth = 0;
  totalHeight = 0;
  // The tallest (or widest) child of the line being filled; a fresh pass starts with none, so a
  // layout does not depend on the pass before it.
  lastMax = 0;
  const float room_x = r.width - padding.horizontal();
  const float room_y = r.height - padding.vertical();
  for (int i = 0; i < count; ++i) {
    engine::RectTransform& child = *children[i];
    // The child's own size is its preferred size.
    const engine::Vector2 size = child.rect().size();
    SetChildAlongAxis(child, 0, start_x + totalWidth, size.x);
    SetChildAlongAxis(child, 1, start_y + totalHeight, size.y);
    const bool more = i + 1 < count;
    const engine::Vector2 next = more ? children[i + 1]->rect().size() : engine::Vector2{};
    if (m_Horizontal) {
      totalWidth += size.x + m_Spacing.x;
      lastMax = std::max(lastMax, size.y);
      // Tested after a child is placed, so one wider than the room still gets its place. The last
      // child never triggers a wrap.
      if (more && totalWidth + m_Spacing.x + next.x > room_x) {
        totalWidth = 0;
        // The tallest child sets the step: heights 40 and 60 with spacing 10 put the next row 70
        // further down.
        totalHeight += m_Spacing.y + lastMax;
        lastMax = 0;
      }
    } else {
      totalHeight += size.y + m_Spacing.y;
      lastMax = std::max(lastMax, size.x);
      // The same rule with the axes swapped: the column's height decides the break, and its widest
      // child sets the step sideways.
      if (more && totalHeight + m_Spacing.y + next.y > room_y) {
        totalHeight = 0;
        totalWidth += m_Spacing.x + lastMax;
        lastMax = 0;
      }
    }
  }
}
