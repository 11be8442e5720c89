// Pacer: the wait that paces the game's animations.
#pragma once

class QWidget;

namespace morvane {

class Pacer {
 public:
  // `view` is repainted at the start of every wait; it may be null.
  explicit Pacer(QWidget* view = nullptr) : view_(view) {}

  // Puts what has been drawn on the screen, then returns once more than ms milliseconds have
  // passed on a monotonic clock. Meanwhile the window keeps repainting and answering the
  // window manager, but no user input is handled (it waits, in order, until afterwards) and
  // the processor sleeps.
  void WaitMs(int ms);

  // True inside WaitMs. Game-clock ticks that arrive meanwhile must be dropped by their
  // handler, so that no game action runs in the middle of another.
  bool waiting() const { return depth_ > 0; }

 private:
  QWidget* view_;
  int depth_ = 0;
};

}  // namespace morvane
