// Keeps fixed-size windows alive under a Wayland compositor.
#pragma once

#include <QObject>

class QApplication;

namespace morvane {

// Under Wayland the window decoration is Qt's own, and it offers maximise to every window,
// whatever its flags. The compositor then asks for the maximised size, and xdg-shell requires
// a maximised window to match it exactly; a fixed-size window keeps its size, so the
// compositor ends the connection and with it the program. Here fixed-size windows carry no
// largest size towards the compositor, so they can meet any size it asks for, and a maximise
// or full screen of theirs is undone at once, so the compositor gives them their size back.
class TCompositorGuard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True where the guard is needed (the Wayland platforms).
  static bool Needed();
  // Installs the guard on the application when it is needed.
  static void InstallIfNeeded(QApplication& app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace morvane
