// ColumnCursor: the keyboard player's cursor, a frame around one column's top cell and its
// hand-row cell, drawn over the board and never into it.
#pragma once

#include <functional>

#include <QRect>

#include "core/game_state.h"

class QPainter;

namespace morvane {

class ColumnCursor {
 public:
  explicit ColumnCursor(const GameState& state) : state_(state) {}

  int column() const { return column_; }
  bool visible() const { return visible_; }

  // Puts the cursor on `column` (clamped to 0..3) and shows it.
  void Show(int column);
  void Hide();

  // The board strip a cursor on `column` may cover, frames included; whatever changes in it
  // must be repainted with the cursor.
  static QRect ColumnArea(int column);
  // The two framed cells (top cell first, then the hand-row cell), in board pixels.
  QRect TopCell() const;
  static QRect HandCell(int column);

  // Draws the frames when visible. `painter` must map board pixels onto the widget.
  void Paint(QPainter& painter) const;

  // Told the board areas to repaint when the cursor moves, appears or goes.
  void SetChangeListener(std::function<void(const QRect&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  void Changed(int column);

  const GameState& state_;
  int column_ = 0;
  bool visible_ = false;
  std::function<void(const QRect&)> listener_;
};

}  // namespace morvane
