#include "presentation/pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

namespace morvane {

void Pacer::WaitMs(int ms) {
  if (ms < 0) ms = 0;
  ++depth_;
  if (view_) {
    // Paints and shows just what changed since the last frame, at once; a whole-board
    // repaint at every 10 ms frame costs several times more.
    QCoreApplication::sendPostedEvents(view_->window(), QEvent::UpdateRequest);
  }

  const qint64 limit = qint64{ms} * 1000000;  // nanoseconds; the wait must exceed it
  QElapsedTimer clock;
  clock.start();
  if (!QCoreApplication::instance()) {
    // No event loop to keep alive: a plain sleep serves.
    while (clock.nsecsElapsed() <= limit) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(limit - clock.nsecsElapsed() + 1));
    }
    --depth_;
    return;
  }

  QEventLoop loop;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
  while (clock.nsecsElapsed() <= limit) {
    const qint64 left = limit - clock.nsecsElapsed();
    wake.start(static_cast<int>(left / 1000000) + 1);
    // Sleeps until the timer or a window-system event; user input stays queued.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  --depth_;
}

}  // namespace morvane
