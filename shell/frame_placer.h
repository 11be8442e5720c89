// Puts a top-level window's outer frame (title bar and borders included) where a rule says,
// also when the window manager's frame becomes known only after the window was placed.
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace morvane {

class FramePlacer : public QObject {
 public:
  // The outer frame's top-left corner for a window of this outer size.
  using Rule = std::function<QPoint(const QSize& outer)>;

  FramePlacer(QWidget* window, Rule rule);

  // Places the window now. Until its frame is known the frame is taken to be like the last
  // one seen on any window; once it is known, the placement is done again if it differed.
  void Place();

  // The window's outer size: its own frame when known, else the estimate.
  QSize OuterSize() const;

  // Places the window also each time it is shown or activated, after the window's own
  // handlers (for a window that places itself by a guess of its frame).
  void PlaceAtEveryActivation() { everyActivation_ = true; }

  // Places the window again if its frame has turned out other than assumed (done by itself
  // on the window's next events; for callers that need the final place at once).
  void Check();

  // False where the compositor places windows (Wayland): Place does nothing there.
  static bool ProgramPlacesWindows();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QMargins Margins() const;

  QPointer<QWidget> window_;
  Rule rule_;
  QMargins assumed_;
  QPoint target_;
  QElapsedTimer placedAt_;
  int corrections_ = 0;
  bool watchingWindow_ = false;
  bool everyActivation_ = false;
};

}  // namespace morvane
