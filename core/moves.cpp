// The player's mouse: take, carry and drop parcels, and what a drop clears.
#include "core/busy.h"
#include "core/codes.h"

namespace morvane {

// Busy ignores a press arriving while another handler is inside an outward call. A press in the
// dispatch square brings an arrival whatever the hand holds. A column press acts only with an
// empty hand and a non-empty column: left picks up the top, any other button activates it.
void Game::MouseDown(MouseButton button, int x, int y) {
  Busy busy(busy_);
  if (!busy.entered() || state_.gameOver || state_.paused) return;
  if (InDispatchSquare(x, y)) {
    Arrive();
    return;
  }
  const int column = PressColumn(x);
  if (column < 0 || state_.held != 0 || state_.counts[column] == 0) return;
  if (button == MouseButton::Left) {
    PickUp(column);
  } else {
    ActivateTop(column);
  }
}

void Game::MouseMove(int x, int /*y*/) {
  Busy busy(busy_);
  if (!busy.entered() || state_.gameOver || state_.paused) return;
  const int b = PressColumn(x);
  if (b < 0 || state_.held == 0 || b == state_.heldColumn) return;
  // The one-way parcel travels with its arrows only.
  if (state_.held == 55 && b < state_.heldColumn) return;
  if (state_.held == -55 && b > state_.heldColumn) return;
  EraseHandCell();
  out_.PlayClip(2);
  state_.heldColumn = b;
  out_.DrawParcel(ColumnX(b), kHandY, state_.held);
}

void Game::boxMouseUp(int x, int /*y*/) {
  Busy busy(busy_);
  if (!busy.entered() || state_.gameOver || state_.paused) return;
  // ReleaseColumn maps every x to 0..3, so d is always a valid index. A one-way parcel released on
  // or behind its arrows drops into the column it is held over.
  const int e = ReleaseColumn(x);
  if (state_.held == 0) return;
  int d = e;
  if (state_.held == 55 && e <= state_.heldColumn) d = state_.heldColumn;
  if (state_.held == -55 && e >= state_.heldColumn) d = state_.heldColumn;
  // A full column refuses the drop, and the parcel stays in the hand.
  if (state_.counts[d] >= kPlayLimit) return;
  DropHeld(d);
  MatchTest(d);
}

// Looks only at the top of the column just dropped on, in this order: three equal absolute codes,
// then three different words 32..34, then 35 over 36. A top of 54 never clears. Three 52s score
// 477 with clip 9 and uncover one tile, and uncovering the last tile starts the next level.
void Game::MatchTest(int column) {
  const auto& col = state_.columns[column];
  const int n = state_.counts[column];
  if (n < 1) return;
  const std::int32_t a1 = AbsCode(col[n]);
  if (a1 == 54) return;
  // The slots below the top are read only where the column has them.
  const std::int32_t a2 = n >= 2 ? AbsCode(col[n - 1]) : 0;
  const std::int32_t a3 = n >= 3 ? AbsCode(col[n - 2]) : 0;

  if (n >= 3 && a1 == a2 && a2 == a3) {
    const TripleReward reward = TripleRewardFor(a1);
    state_.score += reward.points;
    ClearTriple(column);
    out_.DrawStatus();
    if (reward.clip != 0) out_.PlayClip(reward.clip);
    ChangeTilesLeft(-1);
    if (state_.tilesLeft < 1) StartLevel();
    return;
  }
  const auto isWord = [](std::int32_t a) { return a >= 32 && a <= 34; };
  if (n >= 3 && isWord(a1) && isWord(a2) && isWord(a3) && a1 != a2 && a2 != a3 && a1 != a3) {
    state_.score += 333;
    ClearTrio(column);
    out_.DrawStatus();
    out_.PlayClip(9);
    return;
  }
  if (n >= 2 && a1 == 35 && a2 == 36) {
    state_.score += 77;
    ClearPair(column);
    out_.DrawStatus();
    out_.PlayClip(8);
    out_.WaitMs(50);
    out_.PlayClip(8);
  }
}

}  // namespace morvane
