#include "shell/frame_placer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace morvane {

namespace {

// Frames are alike on one desktop: the last one seen is the best guess for a window that
// has not been framed yet.
QMargins& LastSeenMargins() {
  static QMargins margins;
  return margins;
}

// The window manager may still move the window into place after it maps; later moves are the
// player's.
constexpr int kSettleMs = 1500;
constexpr int kMaxCorrections = 3;

}  // namespace

FramePlacer::FramePlacer(QWidget* window, Rule rule)
    : QObject(window), window_(window), rule_(std::move(rule)) {
  window->installEventFilter(this);
}

bool FramePlacer::ProgramPlacesWindows() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QMargins FramePlacer::Margins() const {
  const QWindow* handle = window_->windowHandle();
  if (handle != nullptr && handle->isExposed()) return handle->frameMargins();
  const QMargins own = handle != nullptr ? handle->frameMargins() : QMargins();
  return own.isNull() ? LastSeenMargins() : own;
}

QSize FramePlacer::OuterSize() const {
  return window_->size().grownBy(Margins());
}

// A maximised or full-screen window is placed by the window manager; its normal place was
// set before it became so.
static bool Stretched(const QWidget& window) {
  return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void FramePlacer::Place() {
  if (window_ == nullptr || !ProgramPlacesWindows()) return;
  if (Stretched(*window_) && window_->testAttribute(Qt::WA_WState_Created)) return;
  if (!watchingWindow_ && window_->windowHandle() != nullptr) {
    window_->windowHandle()->installEventFilter(this);
    watchingWindow_ = true;
  }
  assumed_ = Margins();
  target_ = rule_(window_->size().grownBy(assumed_));
  if (!window_->testAttribute(Qt::WA_WState_Created)) {
    // Not created yet: the window manager is asked to put the frame's corner there itself.
    window_->move(target_);
  } else {
    // Created, Qt moves the inner area by the frame it knows, which is none before the window
    // was first framed and would put the title bar where the frame's corner belongs.
    window_->setGeometry(QRect(target_ + QPoint(assumed_.left(), assumed_.top()), window_->size()));
  }
  placedAt_.start();
  corrections_ = 0;
}

void FramePlacer::Check() {
  if (window_ == nullptr || !placedAt_.isValid() || !window_->isVisible()) return;
  if (Stretched(*window_)) return;
  const QWindow* handle = window_->windowHandle();
  if (handle == nullptr || !handle->isExposed()) return;
  const QMargins margins = handle->frameMargins();
  LastSeenMargins() = margins;
  const bool settling = placedAt_.elapsed() < kSettleMs;
  if (corrections_ >= kMaxCorrections) return;
  if (margins != assumed_) {
    const int corrections = corrections_;
    Place();
    corrections_ = corrections + 1;
  } else if (settling && window_->frameGeometry().topLeft() != target_) {
    ++corrections_;
    window_->setGeometry(QRect(target_ + QPoint(margins.left(), margins.top()), window_->size()));
  }
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_ && !watchingWindow_ && window_->windowHandle() != nullptr) {
    window_->windowHandle()->installEventFilter(this);
    watchingWindow_ = true;
  }
  if (everyActivation_ && watched == window_ &&
      (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)) {
    QMetaObject::invokeMethod(this, &FramePlacer::Place, Qt::QueuedConnection);
    return false;
  }
  switch (e->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      // After the event has been handled, so the geometry read is the new one.
      QMetaObject::invokeMethod(this, &FramePlacer::Check, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace morvane
