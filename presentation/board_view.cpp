#include "presentation/board_view.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace morvane {

void ConfigureBoardScaling() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

int WholeBoardScale(qreal devicePixelRatio) {
  // The small allowance keeps a ratio such as 1.9999999 from dropping a whole step.
  return std::max(1, static_cast<int>(std::floor(devicePixelRatio + 1e-6)));
}

namespace {

bool IsWhole(qreal devicePixelRatio) {
  return std::abs(devicePixelRatio - WholeBoardScale(devicePixelRatio)) < 1e-6;
}

QImage ImageOf(const Surface& surface) {
  return QImage(surface.bits(), surface.width(), surface.height(), surface.stride(),
                QImage::Format_RGB888);
}

}  // namespace

BoardView::BoardView(Board& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("box"));
  setFixedSize(kBoardWidth, kBoardHeight);
  setMouseTracking(true);
  // The surface covers every pixel, so there is nothing to erase first.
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
  if (cursor_ != nullptr) cursor_->SetChangeListener([this](const QRect& r) { UpdateBoardRect(r); });
}

void BoardView::BoardChanged(int x, int y, int w, int h) {
  const QRect changed(x, y, w, h);
  UpdateBoardRect(changed);
  // The cursor's frame follows the top of its column.
  if (cursor_ != nullptr && cursor_->visible()) {
    const QRect strip = ColumnCursor::ColumnArea(cursor_->column());
    if (strip.intersects(changed)) UpdateBoardRect(strip);
  }
}

void BoardView::UpdateBoardRect(const QRect& r) {
  if (IsWhole(devicePixelRatioF())) {
    update(r);
  } else {
    update();  // a fractional ratio maps board pixels onto uneven widget pixels
  }
}

QPoint BoardView::BoardPoint(QPointF position) const {
  const qreal dpr = devicePixelRatioF();
  const qreal factor = dpr / WholeBoardScale(dpr);
  return QPoint(static_cast<int>(std::floor(position.x() * factor)),
                static_cast<int>(std::floor(position.y() * factor)));
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage image = ImageOf(board_.surface());
  const qreal dpr = devicePixelRatioF();
  const int scale = WholeBoardScale(dpr);
  if (IsWhole(dpr)) {
    // Qt enlarges by the whole ratio itself, pixel by pixel (no smoothing is set).
    const QRect area = event->rect() & rect();
    painter.drawImage(area, image, area);
    if (cursor_ != nullptr) cursor_->Paint(painter);
    return;
  }
  // A fractional ratio: work in device pixels, enlarge by the whole part only and leave the
  // rest of the widget black.
  painter.scale(1 / dpr, 1 / dpr);
  const QRect device(0, 0, static_cast<int>(std::ceil(width() * dpr)),
                     static_cast<int>(std::ceil(height() * dpr)));
  const QRect target(0, 0, kBoardWidth * scale, kBoardHeight * scale);
  painter.fillRect(device, Qt::black);
  painter.drawImage(target, image);
  painter.scale(scale, scale);
  if (cursor_ != nullptr) cursor_->Paint(painter);
}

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

}  // namespace

void BoardView::mousePressEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToMouseButton(event->button(), button)) return;
  if (button == MouseButton::Left) leftPressedHere_ = true;
  const QPoint p = BoardPoint(event->position());
  emit pressed(button, p.x(), p.y());
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  // Only a real move: a mouse resting on the board leaves the keyboard's cursor alone.
  if (event->globalPosition() != lastMouse_) {
    lastMouse_ = event->globalPosition();
    if (cursor_ != nullptr) cursor_->Hide();
  }
  const QPoint p = BoardPoint(event->position());
  emit moved(p.x(), p.y());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton button;
  if (!ToMouseButton(event->button(), button)) return;
  const QPoint p = BoardPoint(event->position());
  emit released(p.x(), p.y());
  if (button == MouseButton::Left && leftPressedHere_) {
    leftPressedHere_ = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
  }
}

}  // namespace morvane
