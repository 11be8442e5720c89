/*
 * Runs the game clock without waking for quiet ticks. Due ticks come from the time elapsed since
 * the last start divided by the interval, and consumed_ counts those already counted, run or lost.
 * A single-shot precise timer is planned only for the next tick that acts.
 */
#include "shell/game_clock.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace morvane {

GameClock::GameClock(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("Timer1"));
  now_ = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] {
    ++wakes_;
    emit tick();
  });
}

void GameClock::start() {
  enabled_ = true;
  anchor_ = now_();
  consumed_ = 0;
  Plan();
}

void GameClock::stop() {
  enabled_ = false;
  wake_.stop();
}

std::int64_t GameClock::DueTicks() const {
  // Clamped at zero for a clock reading before the anchor; 250 ms after start at 100 ms gives 2.
  return std::max<std::int64_t>(0, (now_() - anchor_) / interval_);
}

void GameClock::CatchUp() {
  if (!enabled_ || !game_.quietTicks) return;
  const std::int64_t due = DueTicks() - consumed_;
  if (due <= 0) return;
  const int quiet = game_.quietTicks();
  if (quiet == INT32_MAX) {
    consumed_ += due;  // such ticks do nothing at all
    return;
  }
  const int n = static_cast<int>(std::min<std::int64_t>(due, quiet));
  if (n > 0) game_.countQuiet(n);
  consumed_ += n;
}

bool GameClock::TakeDueTick() {
  if (!enabled_ || DueTicks() <= consumed_) return false;
  ++consumed_;
  return true;
}

void GameClock::EventEnded() {
  if (!enabled_) return;
  consumed_ = std::max(consumed_, DueTicks() - 1);
  Plan();
}

void GameClock::Plan() {
  const int quiet = game_.quietTicks ? game_.quietTicks() : 0;
  if (!enabled_ || quiet == INT32_MAX) {
    wake_.stop();
    return;
  }
  // Example: anchor 0, consumed 3, quiet 2 and interval 100 plan the wake at 600 ms, the sixth
  // tick.
  const std::int64_t at = anchor_ + (consumed_ + quiet + 1) * interval_;
  plannedWakeMs_ = static_cast<int>(std::clamp<std::int64_t>(at - now_(), 0, INT_MAX));
  wake_.start(plannedWakeMs_);
}

}  // namespace morvane
