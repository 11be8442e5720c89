// GameClock: the main window's 100 ms game clock, `Timer1`. It ticks every interval while
// enabled, as a plain repeating timer would, but the process only wakes for the ticks that
// change something: the quiet ticks in between are counted when they are due, or as soon as
// another game event needs an up-to-date count.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace morvane {

class GameClock : public QObject {
  Q_OBJECT

 public:
  struct Game {
    // How many coming ticks would do nothing but count (INT32_MAX: none ever acts).
    std::function<int()> quietTicks;
    // Counts that many quiet ticks.
    std::function<void(int)> countQuiet;
  };
  using Clock = std::function<std::int64_t()>;  // monotonic milliseconds

  explicit GameClock(QObject* parent = nullptr);

  void SetGame(Game game) { game_ = std::move(game); }
  // For tests: a clock of their own instead of the monotonic one.
  void SetClock(Clock now) { now_ = std::move(now); }

  // As a repeating timer: start restarts the interval from now.
  void start();
  void stop();
  bool isActive() const { return enabled_; }
  int interval() const { return interval_; }
  void setInterval(int ms) { interval_ = ms; }
  Qt::TimerType timerType() const { return Qt::PreciseTimer; }

  // Before a game event: counts the quiet ticks that are due by now.
  void CatchUp();
  // In the handler of `tick`: true when the tick it was woken for is due, and takes it.
  bool TakeDueTick();
  // After a game event, which may have changed what the coming ticks do: plans the next wake.
  // Of the ticks that came due while the event ran, all but the last are lost, as a timer's
  // ticks are while its thread is busy.
  void EventEnded();

  // The last wake planned, in milliseconds from its planning (-1: none), and how often the
  // clock has woken; for tests and measurements.
  int plannedWakeMs() const { return wake_.isActive() ? plannedWakeMs_ : -1; }
  int wakes() const { return wakes_; }

 signals:
  // A tick may be due: the handler runs it as a game event if TakeDueTick agrees.
  void tick();

 private:
  std::int64_t DueTicks() const;
  void Plan();

  Game game_;
  Clock now_;
  QTimer wake_;
  int interval_ = 100;
  bool enabled_ = false;
  std::int64_t anchor_ = 0;  // when the clock was last started
  std::int64_t consumed_ = 0;  // ticks since then that were counted, run or lost
  int plannedWakeMs_ = -1;
  int wakes_ = 0;
};

}  // namespace morvane
