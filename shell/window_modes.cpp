// The main window's size: resizing, maximising, full screen, and the notices over the board.
#include <QDateTime>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "shell/frame_placer.h"
#include "shell/main_form.h"

namespace morvane {

namespace {

// The toolbar's right-hand group keeps its distance to the right edge.
constexpr int kLayoutWidth = 500;

void PlaceOverBoard(QLabel* label, const BoardView& box, const QRect& boardRect, int fontPixels) {
  const QRectF r = box.WidgetRect(QRectF(boardRect)).translated(box.pos());
  label->setGeometry(r.toRect());
  QFont font = label->font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPixels * box.LogicalScale()))));
  label->setFont(font);
}

}  // namespace

void TMainForm::LayoutChildren() {
  if (panel1_ == nullptr || box_ == nullptr) return;
  panel1_->setGeometry(0, 0, width(), kToolbarHeight);
  const int shift = std::max(0, width() - kLayoutWidth);
  for (QToolButton* button : {tongueBtn_, rulesBtn_, infoBtn_, pelmoraBtn_}) {
    const int home = button->property("homeLeft").toInt();
    button->move(home + shift, button->y());
  }
  box_->setGeometry(0, kToolbarHeight, width(), std::max(0, height() - kToolbarHeight));
}

void TMainForm::PlaceNotices() {
  // Where the notices sit on the board at its own size (their window places less the toolbar).
  PlaceOverBoard(pauseText_, *box_, QRect(100, 160 - kToolbarHeight, 181, 69), 19);
  PlaceOverBoard(nextLevelLabel_, *box_, QRect(72, 180 - kToolbarHeight, 237, 33), 27);
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  LayoutChildren();
  RememberNormalFrame();
  QWidget::resizeEvent(e);
}

namespace {

// A window manager's resize and its word that the window is maximised come within a few
// milliseconds; a player's resize and maximise never do.
constexpr qint64 kSettleMs = 150;

qint64 NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

void TMainForm::RememberNormalFrame() {
  if (!isVisible()) return;
  const qint64 now = NowMs();
  if (windowState() == Qt::WindowNoState) {
    if (!recentNormalFrame_.isNull() && now - recentNormalFrameAt_ >= kSettleMs) {
      normalFrame_ = recentNormalFrame_;
    }
    recentNormalFrame_ = frameGeometry();
    recentNormalFrameAt_ = now;
    return;
  }
  // Maximised or full screen now: a frame seen just before was the window manager's doing.
  if (!recentNormalFrame_.isNull() && now - recentNormalFrameAt_ >= kSettleMs) {
    normalFrame_ = recentNormalFrame_;
  }
  recentNormalFrame_ = QRect();
}

void TMainForm::ToggleFullScreen() {
  setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TMainForm::InstallWindowKeys() {
  auto* fullScreenKey = new QShortcut(QKeySequence(Qt::Key_F11), this);
  connect(fullScreenKey, &QShortcut::activated, this, &TMainForm::ToggleFullScreen);
  // Escape is only taken while it has something to leave, so other keys may use it.
  leaveFullScreenKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  leaveFullScreenKey_->setEnabled(false);
  connect(leaveFullScreenKey_, &QShortcut::activated, this, [this] {
    if (isFullScreen()) ToggleFullScreen();
  });
}

void TMainForm::MeetRestoredOuterSize() {
  if (!restoredOuter_.isValid() || windowState() != Qt::WindowNoState) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame.width() <= 0 && frame.height() <= 0) return;  // not framed yet
  const QSize outer = restoredOuter_;
  restoredOuter_ = QSize();
  if (size() == (outer - frame).expandedTo(minimumSize())) return;
  resize(outer - frame);
  // The place depends on the outer size (kept on the desktop, or centred).
  if (placer_ != nullptr) placer_->Place();
}

}  // namespace morvane
