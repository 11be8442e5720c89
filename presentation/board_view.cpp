#include "presentation/board_view.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace morvane {

void ConfigureBoardScaling() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

BoardView::BoardView(Board& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("box"));
  resize(kBoardWidth, kBoardHeight);
  setMinimumSize(kBoardWidth, kBoardHeight);
  setMouseTracking(true);
  // Board and margin cover every pixel, so there is nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  board_.SetChangeListener([this](int x, int y, int w, int h) { BoardChanged(x, y, w, h); });
}

BoardView::~BoardView() {
  board_.SetChangeListener(nullptr);
  SetCursor(nullptr);
}

void BoardView::SetCursor(ColumnCursor* cursor) {
  if (cursor_ != nullptr) cursor_->SetChangeListener(nullptr);
  cursor_ = cursor;
  if (cursor_ != nullptr)
    cursor_->SetChangeListener([this](const QRect& r) { UpdateBoardArea(r); });
}

// --- The board-to-screen transform ------------------------------------------------------

QTransform BoardView::WidgetToDevice() const {
  const qreal dpr = devicePixelRatioF();
  const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * dpr;
  return QTransform(dpr, 0, 0, dpr, origin.x(), origin.y());
}

QTransform BoardView::DeviceGrid(const QTransform& widgetToDevice) {
  // A widget at a fractional device position (a 33-pixel toolbar at 1.5 ends at 49.5) would
  // put every board pixel edge between two device pixels; the grid starts on a whole one.
  const QPointF origin = widgetToDevice.map(QPointF(0, 0));
  return widgetToDevice *
         QTransform::fromTranslate(-std::round(origin.x()), -std::round(origin.y()));
}

QTransform BoardView::BoardToDevice(const BoardPlacement& placement) {
  return QTransform(placement.scale, 0, 0, placement.scale, placement.left, placement.top);
}

BoardPlacement BoardView::Placement() const {
  const qreal dpr = devicePixelRatioF();
  return PlaceBoard(width() * dpr, height() * dpr, kBoardWidth, kBoardHeight);
}

double BoardView::LogicalScale() const {
  return Placement().scale / devicePixelRatioF();
}

QRectF BoardView::WidgetRect(const QRectF& boardRect) const {
  const QTransform boardToWidget =
      BoardToDevice(Placement()) * DeviceGrid(WidgetToDevice()).inverted();
  return boardToWidget.mapRect(boardRect);
}

QPoint BoardView::BoardPoint(QPointF position) const {
  const QTransform widgetToBoard =
      DeviceGrid(WidgetToDevice()) * BoardToDevice(Placement()).inverted();
  const QPointF p = widgetToBoard.map(position);
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// --- Painting ---------------------------------------------------------------------------

void BoardView::BoardChanged(int x, int y, int w, int h) {
  const QRect changed(x, y, w, h);
  if (scaledValid_ && IsWhole(scaledFor_)) {
    // Only the cell itself: pending changes far apart would otherwise merge into one large
    // rectangle to convert at the next paint. At 1x the board is drawn as it is.
    if (!IsPlain(scaledFor_)) CopyBoardPixels(changed);
  } else {
    dirty_ = dirty_.isNull() ? changed : dirty_ | changed;
  }
  UpdateBoardArea(changed);
  // The cursor's frame follows the top of its column.
  if (cursor_ != nullptr && cursor_->visible()) {
    const QRect strip = ColumnCursor::ColumnArea(cursor_->column());
    if (strip.intersects(changed)) UpdateBoardArea(strip);
  }
}

void BoardView::UpdateBoardArea(const QRect& boardRect) {
  QRect area = WidgetRect(QRectF(boardRect)).toAlignedRect();
  // Between whole factors the device pixels along the edge also take the neighbours in.
  const double scale = Placement().scale;
  if (scale != std::round(scale) || devicePixelRatioF() != std::round(devicePixelRatioF())) {
    area.adjust(-1, -1, 1, 1);
  }
  update(area & rect());
}

void BoardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit boardGeometryChanged();
}

bool BoardView::IsWhole(const BoardPlacement& placement) {
  return placement.scale == std::round(placement.scale);
}

bool BoardView::IsPlain(const BoardPlacement& placement) {
  return placement.scale == 1;
}

void BoardView::CopyBoardPixels(const QRect& boardRect) {
  const Surface& surface = board_.surface();
  const QRect r = boardRect & QRect(0, 0, surface.width(), surface.height()) & scaled_.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const std::uint8_t* s = surface.row(y) + r.left() * Surface::kBytesPerPixel;
    auto* d = reinterpret_cast<std::uint32_t*>(scaled_.scanLine(y)) + r.left();
    for (int x = 0; x < r.width(); ++x, s += Surface::kBytesPerPixel) {
      d[x] = 0xFF000000u | (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2];
    }
  }
}

void BoardView::RefreshScaled(const BoardPlacement& placement) {
  const Surface& surface = board_.surface();
  if (IsPlain(placement)) {
    // Drawn straight from the board's own pixels: no copy to keep.
    scaled_ = QImage();
    scaledFor_ = placement;
    scaledValid_ = true;
    dirty_ = QRect();
    return;
  }
  if (IsWhole(placement)) {
    // Board pixels only, kept up to date cell by cell as the board changes (BoardChanged); a
    // change of whole factor needs nothing new.
    if (!scaledValid_ || !IsWhole(scaledFor_) || IsPlain(scaledFor_)) {
      scaled_ = QImage(surface.width(), surface.height(), QImage::Format_RGB32);
      CopyBoardPixels(scaled_.rect());
    }
    scaledFor_ = placement;
    scaledValid_ = true;
    dirty_ = QRect();
    return;
  }
  if (!scaledValid_ || !(placement == scaledFor_)) {
    scaler_.Configure(surface.width(), surface.height(), placement.scale, placement.width,
                      placement.height);
    if (scaled_.size() != QSize(placement.width, placement.height)) {
      scaled_ = QImage(placement.width, placement.height, QImage::Format_RGB32);
    }
    scaler_.Render(surface, 0, 0, placement.width, placement.height,
                   reinterpret_cast<std::uint32_t*>(scaled_.bits()),
                   static_cast<int>(scaled_.bytesPerLine() / 4));
    scaledFor_ = placement;
    scaledValid_ = true;
    dirty_ = QRect();
    return;
  }
  if (dirty_.isNull()) return;
  int x, y, w, h;
  scaler_.DeviceRect(dirty_.x(), dirty_.y(), dirty_.width(), dirty_.height(), x, y, w, h);
  scaler_.Render(surface, x, y, w, h, reinterpret_cast<std::uint32_t*>(scaled_.bits()),
                 static_cast<int>(scaled_.bytesPerLine() / 4));
  dirty_ = QRect();
}

void BoardView::Present(QPainter& painter, const QRect& area) {
  Present(painter, QRegion(area));
}

void BoardView::Present(QPainter& painter, const QRegion& region) {
  ++paintCount_;
  const BoardPlacement placement = Placement();
  RefreshScaled(placement);

  const QTransform widgetToGrid = DeviceGrid(painter.deviceTransform());
  const QTransform gridToWidget = widgetToGrid.inverted();
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setWorldTransform(gridToWidget);
  // Rectangle by rectangle, each under a clip of its own: under a clip of several rectangles
  // the toolkit takes its general image path, which hands even small areas to its threads.
  for (const QRect& area : region) {
    const QRect gridArea = widgetToGrid.mapRect(QRectF(area)).toAlignedRect();
    painter.setClipRect(gridArea);
    PresentArea(painter, placement, gridArea);
  }
  painter.setClipping(false);
  if (cursor_ != nullptr) {
    painter.setWorldTransform(BoardToDevice(placement) * gridToWidget);
    cursor_->Paint(painter);
  }
  painter.restore();
}

void BoardView::PresentArea(QPainter& painter, const BoardPlacement& placement,
                            const QRect& gridArea) {
  const QRect boardRect(placement.left, placement.top, placement.width, placement.height);
  for (const QRect& margin : QRegion(gridArea) - QRegion(boardRect)) {
    painter.fillRect(margin, QColor::fromRgb(kBoardMarginColour));
  }
  const QRect shown = gridArea & boardRect;
  if (!shown.isEmpty() && IsPlain(placement)) {
    const Surface& surface = board_.surface();
    const QImage pixels(surface.bits(), surface.width(), surface.height(), surface.stride(),
                        QImage::Format_RGB888);
    painter.drawImage(shown.topLeft(), pixels, shown.translated(-boardRect.topLeft()));
  } else if (!shown.isEmpty() && IsWhole(placement)) {
    // The board pixels under the area, each drawn as an n x n square.
    const int n = static_cast<int>(placement.scale);
    const QRect device = shown.translated(-boardRect.topLeft());
    const QRect source = QRect(QPoint(device.left() / n, device.top() / n),
                               QPoint(device.right() / n, device.bottom() / n)) &
                         scaled_.rect();
    const QRect target(boardRect.topLeft() + source.topLeft() * n, source.size() * n);
    painter.drawImage(target, scaled_, source);
  } else if (!shown.isEmpty()) {
    painter.drawImage(shown.topLeft(), scaled_, shown.translated(-boardRect.topLeft()));
  }
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Present(painter, event->region());
}

// --- Mouse ------------------------------------------------------------------------------

namespace {

bool ToMouseButton(Qt::MouseButton qt, MouseButton& button) {
  switch (qt) {
    case Qt::LeftButton:
      button = MouseButton::Left;
      return true;
    case Qt::RightButton:
      button = MouseButton::Right;
      return true;
    case Qt::MiddleButton:
      button = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

bool OnBoard(QPoint p) {
  return p.x() >= 0 && p.y() >= 0 && p.x() < kBoardWidth && p.y() < kBoardHeight;
}

// Motion and releases beyond the board count at its nearest edge, which names the same
// column; the game only ever sees board pixels.
QPoint OntoBoard(QPoint p) {
  return QPoint(std::clamp(p.x(), 0, kBoardWidth - 1), std::clamp(p.y(), 0, kBoardHeight - 1));
}

}  // namespace

void BoardView::mousePressEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToMouseButton(event->button(), button)) return;
  if (button == MouseButton::Left) leftPressedHere_ = true;
  const QPoint p = BoardPoint(event->position());
  // A press on the margin takes nothing; its click still resumes a paused game.
  if (OnBoard(p)) emit pressed(button, p.x(), p.y());
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  // Only a real move: a mouse resting on the board leaves the keyboard's cursor alone.
  if (event->globalPosition() != lastMouse_) {
    lastMouse_ = event->globalPosition();
    if (cursor_ != nullptr) cursor_->Hide();
  }
  const QPoint p = OntoBoard(BoardPoint(event->position()));
  emit moved(p.x(), p.y());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToMouseButton(event->button(), button)) return;
  const QPoint p = OntoBoard(BoardPoint(event->position()));
  emit released(p.x(), p.y());
  if (button == MouseButton::Left && leftPressedHere_) {
    leftPressedHere_ = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
  }
}

}  // namespace morvane
