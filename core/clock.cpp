// The game clock: phase changes, arrivals, the end of a game by overflow, pause and resume.
#include <algorithm>

#include "core/busy.h"
#include "core/codes.h"
#include "core/tables.h"

namespace morvane {

namespace {
// The wrap of the tick count must stay invisible to the phases and the arrivals.
constexpr bool WrapKeepsTheTickRules() {
  for (std::int32_t c = 50; c <= 65; ++c) {
    if (kTickWrap % PhasePeriod(c) != 0) return false;
  }
  return kTickWrap % 20 == 0;
}
static_assert(WrapKeepsTheTickRules());
}  // namespace

void Game::Timer() {
  Busy busy(busy_);
  if (!busy.entered() || state_.gameOver || state_.paused) return;
  out_.SetTimer1Enabled(false);

  // Which of the few distinct periods divide this tick, worked out once for the whole board.
  const std::int32_t tick = state_.tick;
  std::uint32_t flips = 0;  // bit (c - 50) set when code c changes phase now
  for (std::int32_t c = 50; c <= 65; ++c) {
    if (tick % PhasePeriod(c) == 0) flips |= 1u << (c - 50);
  }
  if (flips != 0) {
    for (int i = 0; i < kColumns; ++i) {
      auto& col = state_.columns[i];
      for (int j = 1; j <= state_.counts[i]; ++j) {
        const std::int32_t c = AbsCode(col[j]);
        if (c >= 50 && c <= 65 && (flips & (1u << (c - 50))) != 0) {
          col[j] = -col[j];
          out_.DrawSlot(i, j);
        }
      }
    }
  }

  state_.tick = static_cast<std::int32_t>((std::int64_t{tick} + 1) % kTickWrap);
  if (state_.tick % 20 == 0) Arrive();
  out_.SetTimer1Enabled(true);
}

int Game::QuietTicks() const {
  if (state_.gameOver || state_.paused) return kTicksNeverAct;
  std::uint32_t onBoard = 0;  // bit (c - 50) set when special code c is on the board
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 1; j <= state_.counts[i]; ++j) {
      const std::int32_t c = AbsCode(state_.columns[i][j]);
      if (c >= 50 && c <= 65) onBoard |= 1u << (c - 50);
    }
  }
  // Every twentieth tick brings a parcel, so the answer is below 20.
  for (int ahead = 0;; ++ahead) {
    const std::int32_t tick =
        static_cast<std::int32_t>((std::int64_t{state_.tick} + ahead) % kTickWrap);
    for (std::int32_t c = 50; c <= 65; ++c) {
      if ((onBoard & (1u << (c - 50))) != 0 && tick % PhasePeriod(c) == 0) return ahead;
    }
    if ((std::int64_t{tick} + 1) % kTickWrap % 20 == 0) return ahead;
  }
}

void Game::CountQuietTicks(int n) {
  n = std::min(n, QuietTicks());
  if (n <= 0 || state_.gameOver || state_.paused) return;
  state_.tick = static_cast<std::int32_t>((std::int64_t{state_.tick} + n) % kTickWrap);
}

void Game::Arrive() {
  const int column = random_.Next(kColumns);
  const std::int32_t code = ChooseArrival(column);
  if (state_.counts[column] < kPlayLimit) {
    out_.PlayClip(11);
    PushParcel(column, code);
  } else {
    EndByOverflow(column, code);
  }
}

std::int32_t Game::ChooseArrival(int column) {
  const int level = std::clamp<std::int32_t>(state_.level, 1, 38);
  const std::int32_t span = ArrivalSpan[static_cast<std::size_t>(level - 1)];
  const bool hasColumn = column >= 0 && column < kColumns;
  for (;;) {
    std::int32_t c = ArrivalCodes[static_cast<std::size_t>(random_.Next(span))];
    if (c < 32) c = state_.kindMap[static_cast<std::size_t>(c)];
    if (c >= 50 && c <= 65 && random_.Next(3) != 0) continue;
    if (hasColumn && state_.counts[column] > 1) {
      const auto& col = state_.columns[column];
      if (col[1] == col[2] && c == col[1]) continue;
    }
    return c;
  }
}

void Game::EndByOverflow(int column, std::int32_t code) {
  state_.gameOver = true;
  PushParcel(column, code);
  out_.WaitMs(50);
  out_.PlayClip(18);
  for (int i = 0; i < kColumns; ++i) {
    for (int n = state_.counts[i]; n > 0; --n) VanishTop(i);
  }
  if (state_.held != 0) {
    state_.held = 0;
    EraseHandCell();
  }
  out_.ShowGameOver();
  if (state_.score > 0) out_.EnterHighscore(state_.score);
}

void Game::Pause() {
  Busy busy(busy_);
  if (!busy.entered() || state_.gameOver || state_.paused) return;
  state_.paused = true;
  out_.Paint();
  out_.ShowPauseText(true);
}

void Game::boxClick() {
  Busy busy(busy_);
  if (!busy.entered() || !state_.paused) return;
  state_.paused = false;
  out_.Paint();
  out_.ShowPauseText(false);
}

}  // namespace morvane
