#include "shell/compositor_guard.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace morvane {

namespace {

constexpr const char* kFixedSize = "morvaneFixedSize";  // the size the window keeps

void BackToNormal(QWidget* window) {
  QPointer<QWidget> guarded(window);
  // After the compositor's request has been answered, never inside it. The size is left to
  // the compositor's next configure, which gives the normal size back: until then the
  // window must keep the size it was configured to.
  QTimer::singleShot(0, window, [guarded] {
    if (guarded == nullptr) return;
    guarded->setWindowState(guarded->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  });
}

}  // namespace

bool TCompositorGuard::Needed() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TCompositorGuard::InstallIfNeeded(QApplication& app) {
  if (Needed()) app.installEventFilter(new TCompositorGuard(&app));
}

bool TCompositorGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow()) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Before the window is first mapped, so the compositor never sees a largest size.
      if (widget->minimumSize() == widget->maximumSize()) {
        widget->setProperty(kFixedSize, widget->size());
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      }
      break;
    case QEvent::WindowStateChange:
      if (widget->property(kFixedSize).isValid() &&
          (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        BackToNormal(widget);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace morvane
