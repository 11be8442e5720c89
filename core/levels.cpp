// New game, the level change with its deal, and the start button.
#include <utility>

#include "core/busy.h"
#include "core/tables.h"

namespace morvane {

// Level is reset to 0 so that StartLevel raises it to 1 and skips its vanish animation. Swapping
// random pairs of the identity keeps kindMap a permutation of 1..31.
void Game::NewGame() {
  // A parcel held in the old game must not land in the new one.
  if (state_.held != 0) {
    EraseHandCell();
    state_.held = 0;
  }
  state_.level = 0;
  state_.score = 0;
  for (int i = 0; i < kColumns; ++i) {
    state_.columns[i].fill(0);
    state_.counts[i] = 0;
  }
  for (int k = 1; k <= kKinds; ++k) state_.kindMap[k] = static_cast<std::int8_t>(k);
  for (int k = 0; k < 1000; ++k) {
    const int a = 1 + random_.Next(kKinds);
    const int b = 1 + random_.Next(kKinds);
    std::swap(state_.kindMap[a], state_.kindMap[b]);
  }
  StartLevel();
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 1; j <= kSlots; ++j) out_.DrawSlot(i, j);
  }
  out_.SetTimer1Enabled(true);
  if (state_.paused) {
    // The notice would otherwise stay over a running game.
    state_.paused = false;
    out_.ShowPauseText(false);
  }
  state_.gameOver = false;
}

// The clock stays off through every wait below and is enabled again only after the deal.
void Game::StartLevel() {
  out_.SetTimer1Enabled(false);
  if (state_.level > 0) {
    out_.PlayClip(12);
    for (int i = 0; i < kColumns; ++i) {
      for (int n = state_.counts[i]; n > 0; --n) VanishTop(i);
    }
    out_.ShowNextLevelLabel(true);
    out_.WaitMs(1000);
    out_.ShowNextLevelLabel(false);
    out_.WaitMs(100);
  }
  ++state_.level;

  state_.tileCount = 0;
  state_.picture = random_.Next(kPictures);
  const Shape& shape = ShapeTable[static_cast<std::size_t>(state_.picture)];
  // Lists the shape's tiles row by row as 8 * r + c, then swaps random pairs 1001 times.
  for (int r = 0; r < 8; ++r) {
    for (int c = shape[r].first; c < shape[r].first + shape[r].count; ++c) {
      state_.tileOrder[static_cast<std::size_t>(state_.tileCount++)] =
          static_cast<std::uint8_t>(8 * r + c);
    }
  }
  state_.tilesLeft = state_.tileCount;
  for (int k = 0; k < 1001; ++k) {
    const int a = random_.Next(state_.tileCount);
    const int b = random_.Next(state_.tileCount);
    std::swap(state_.tileOrder[a], state_.tileOrder[b]);
  }
  out_.DrawStatus();
  out_.DrawPicture();

  const bool audible = state_.level > 1;
  // Deals (64 - tileCount) / 2 parcels into random columns; a 20-tile shape gives 22. Level 1
  // deals without sound or pauses.
  for (int k = (64 - state_.tileCount) / 2; k > 0; --k) {
    const int column = random_.Next(kColumns);
    const std::int32_t code = ChooseArrival(column);
    if (audible) out_.PlayClip(11);
    PushParcel(column, code);
    if (audible) out_.WaitMs(100);
  }
  state_.tick = 0;
  out_.SetTimer1Enabled(true);
}

void Game::Restart() {
  Busy busy(busy_);
  if (!busy.entered()) return;
  // A finished game restarts at once, and so does one with no score, without asking. Otherwise the
  // clock stops while the question is open. Yes records the score before the new game, No leaves
  // the game as it was, and the clock runs again either way.
  if (state_.gameOver) {
    NewGame();
    return;
  }
  out_.SetTimer1Enabled(false);
  if (state_.score <= 0) {
    NewGame();
  } else if (out_.ConfirmRestart()) {
    out_.EnterHighscore(state_.score);
    NewGame();
  }
  out_.SetTimer1Enabled(true);
}

}  // namespace morvane
