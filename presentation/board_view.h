// BoardView: the paint box `box` that shows the board surface and reports the mouse.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include "core/game.h"
#include "presentation/board.h"
#include "presentation/board_scaler.h"
#include "presentation/column_cursor.h"

class QPainter;

namespace morvane {

// Sets the high-density scale-factor policy the board needs: fractional ratios are kept as
// they are, since the board scales itself to any ratio. Call before the QApplication exists.
void ConfigureBoardScaling();

// The colour around the board when the box is larger than the scaled board.
inline constexpr QRgb kBoardMarginColour = 0xFF202020u;

// Shows the board's surface as it is; the paint event never draws the board itself, so a
// repaint in the middle of an animation shows exactly what the animation has drawn so far.
// The board fills the box at one uniform scale, centred (BoardScaler says how it stays sharp).
// Mouse positions are reported in board pixels; motion is reported with or without a button.
class BoardView : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(Board& board, QWidget* parent = nullptr);
  ~BoardView() override;

  // The board pixel under a position in widget coordinates (outside the board: beyond
  // 0..499 x 0..332).
  QPoint BoardPoint(QPointF position) const;
  // Board pixels per widget pixel.
  double LogicalScale() const;
  // Where a rectangle of board pixels lies in widget coordinates.
  QRectF WidgetRect(const QRectF& boardRect) const;
  // How many times the board has been presented (painted); for tests and measurements.
  int paintCount() const { return paintCount_; }

  // Draws the box into `painter` as the paint event does: `painter` is set up for the
  // widget, `area` the widget rectangle to cover.
  void Present(QPainter& painter, const QRect& area);
  void Present(QPainter& painter, const QRegion& region);

  // The keyboard's column cursor, drawn over the board; moving the mouse hides it. May be null.
  void SetCursor(ColumnCursor* cursor);

 signals:
  void pressed(morvane::MouseButton button, int x, int y);
  void moved(int x, int y);
  // Any button. For a left click, released comes first, then clicked.
  void released(int x, int y);
  // A left press and release, both in the box.
  void clicked();
  // The board's place or scale in the box has changed (resize, new screen).
  void boardGeometryChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BoardChanged(int x, int y, int w, int h);
  // Repaints the board pixels of `boardRect`, at the board's scale.
  void UpdateBoardArea(const QRect& boardRect);
  // The board's placement in device pixels of the widget, for the widget's current size and
  // device pixel ratio.
  BoardPlacement Placement() const;
  // Brings the copy to draw from up to date with the surface and the placement: at whole
  // factors the board itself (the painter enlarges it pixel by pixel, in one pass), in
  // between the board scaled by BoardScaler.
  void RefreshScaled(const BoardPlacement& placement);
  // At whole factors: copies board pixels into the copy to draw from.
  void CopyBoardPixels(const QRect& boardRect);
  // Draws one rectangle of the paint (in device pixels on the grid; the painter is clipped
  // to it): the margin and the board under it.
  void PresentArea(QPainter& painter, const BoardPlacement& placement, const QRect& gridArea);
  static bool IsWhole(const BoardPlacement& placement);
  static bool IsPlain(const BoardPlacement& placement);  // one board pixel, one device pixel
  // The one place where the board-to-screen transform is defined. DeviceGrid maps widget
  // coordinates onto device pixels whose origin is a whole device pixel; BoardToDevice maps
  // board pixels through it. Painting, the mouse and the cursor all go through these two.
  static QTransform DeviceGrid(const QTransform& widgetToDevice);
  static QTransform BoardToDevice(const BoardPlacement& placement);
  // The widget's own widget-to-device transform, as its paint events see it on screen.
  QTransform WidgetToDevice() const;

  Board& board_;
  bool leftPressedHere_ = false;
  int paintCount_ = 0;

  BoardScaler scaler_;
  QImage scaled_;  // the board at the current placement, device pixels (or board pixels); none at 1x
  BoardPlacement scaledFor_;
  bool scaledValid_ = false;
  QRect dirty_;  // board pixels changed since the scaled copy was made (between whole factors)
  ColumnCursor* cursor_ = nullptr;
  QPointF lastMouse_{-1e9, -1e9};
};

}  // namespace morvane
