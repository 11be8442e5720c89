// BoardView: the paint box `box` that shows the board surface and reports the mouse.
#pragma once

#include <QPoint>
#include <QWidget>

#include "core/game.h"
#include "presentation/board.h"
#include "presentation/column_cursor.h"

namespace morvane {

// Sets the high-density scale-factor policy the board needs (fractional ratios round down
// to a whole factor). Call before the QApplication is created.
void ConfigureBoardScaling();

// The whole factor the board is enlarged by on a screen with this device pixel ratio.
int WholeBoardScale(qreal devicePixelRatio);

// Shows the board's surface as it is; the paint event never draws the board itself, so a
// repaint in the middle of an animation shows exactly what the animation has drawn so far.
// On a high-density screen every board pixel becomes a square of whole screen pixels.
// Mouse positions are reported in board pixels; motion is reported with or without a button.
class BoardView : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(Board& board, QWidget* parent = nullptr);
  ~BoardView() override;

  // The board pixel under a position in widget coordinates.
  QPoint BoardPoint(QPointF position) const;

  // The keyboard's column cursor, drawn over the board; moving the mouse hides it. May be null.
  void SetCursor(ColumnCursor* cursor);

 signals:
  void pressed(morvane::MouseButton button, int x, int y);
  void moved(int x, int y);
  // Any button. For a left click, released comes first, then clicked.
  void released(int x, int y);
  // A left press and release, both on the board.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BoardChanged(int x, int y, int w, int h);
  void UpdateBoardRect(const QRect& r);

  Board& board_;
  bool leftPressedHere_ = false;
  ColumnCursor* cursor_ = nullptr;
  QPointF lastMouse_{-1e9, -1e9};
};

}  // namespace morvane
