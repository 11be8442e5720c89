#include "presentation/column_cursor.h"

#include <algorithm>

#include <QPainter>
#include <QRegion>

namespace morvane {

namespace {

// The frame lies just outside the 55 x 20 cell: a dark line, two light ones, a dark one, so
// that it stands out on the dark board and on light parcels alike.
constexpr int kMargin = 4;

QRect CellAt(int column, int y) {
  return QRect(ColumnX(column), y, kCellWidth, kCellHeight);
}

void Frame(QPainter& painter, const QRect& cell) {
  const QRect outer = cell.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  painter.fillRect(outer, QColor(0, 0, 0));
  painter.fillRect(outer.adjusted(1, 1, -1, -1), QColor(255, 224, 32));
  painter.fillRect(outer.adjusted(3, 3, -3, -3), QColor(0, 0, 0));
}

}  // namespace

void ColumnCursor::Show(int column) {
  column = std::clamp(column, 0, kColumns - 1);
  if (visible_ && column == column_) return;
  const int before = column_;
  const bool wasVisible = visible_;
  column_ = column;
  visible_ = true;
  if (wasVisible) Changed(before);
  Changed(column_);
}

void ColumnCursor::Hide() {
  if (!visible_) return;
  visible_ = false;
  Changed(column_);
}

QRect ColumnCursor::ColumnArea(int column) {
  return QRect(ColumnX(column) - kMargin, 0, kCellWidth + 2 * kMargin, kBoardHeight);
}

QRect ColumnCursor::TopCell() const {
  const int count = std::clamp(state_.counts[column_], 1, kSlots);
  return CellAt(column_, SlotY(count));
}

QRect ColumnCursor::HandCell(int column) {
  return CellAt(column, kHandY);
}

void ColumnCursor::Paint(QPainter& painter) const {
  if (!visible_) return;
  const QRect cells[] = {TopCell(), HandCell(column_)};
  // Only the rings are drawn: what the cells show stays visible inside them.
  QRegion rings;
  for (const QRect& cell : cells) rings += cell.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  for (const QRect& cell : cells) rings -= cell;
  painter.save();
  painter.setClipRegion(rings, Qt::IntersectClip);
  for (const QRect& cell : cells) Frame(painter, cell);
  painter.restore();
}

void ColumnCursor::Changed(int column) {
  if (listener_) listener_(ColumnArea(column));
}

}  // namespace morvane
