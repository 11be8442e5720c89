// The animated removals: parcels vanish in place or rise out through the top of the column.
#include "core/game.h"

namespace morvane {
namespace {

constexpr int kTopRow = kSlots;  // row 15, the hand row

}  // namespace

// Lowers the count and clears the slot before frames 9..15 play on that cell 10 ms apart. An
// out-of-range or empty column does nothing, so callers may ask for more removals than a column
// holds.
void Game::VanishTop(int column) {
  if (column < 0 || column >= kColumns) return;
  const int n = state_.counts[column];
  if (n == 0) return;
  state_.columns[column][n] = 0;
  state_.counts[column] = n - 1;
  for (int k = 9; k <= 15; ++k) {
    out_.DrawVanishFrame(k, ColumnX(column), SlotY(n));
    out_.WaitMs(10);
  }
}

// The count drops at once, but the slot keeps its code until the climb ends. Each step draws the
// parcel one row higher and erases the row below it. From slot 12 it passes through rows 13, 14
// and 15, and then row 15 is erased.
void Game::FlyOut(int column) {
  if (column < 0 || column >= kColumns) return;
  const int n = state_.counts[column];
  if (n == 0) return;
  const std::int32_t c = state_.columns[column][n];
  state_.counts[column] = n - 1;
  for (int r = n + 1; r <= kTopRow; ++r) {
    out_.PlayClip(4);
    DrawRow(column, r, c);
    DrawRow(column, r - 1, 0);
    out_.WaitMs(50);
  }
  out_.PlayClip(4);
  DrawRow(column, kTopRow, 0);
  state_.columns[column][n] = 0;
  // The climb may have passed through the hand cell; a parcel of either phase is shown again.
  if (state_.held != 0) out_.DrawParcel(ColumnX(state_.heldColumn), kHandY, state_.held);
}

// Takes three from the count at once and blinks the three cells four times. It then moves the
// block up: step s draws row s + 1 and erases row s - 2. From n = 5, ten steps leave the block in
// rows 13..15, and those rows are then erased one at a time. All three cells are drawn with the
// top code.
void Game::ClearTriple(int column) {
  if (column < 0 || column >= kColumns) return;
  const int n = state_.counts[column];
  if (n < 3) return;
  const std::int32_t c = state_.columns[column][n];
  state_.counts[column] = n - 3;
  for (int blink = 0; blink < 4; ++blink) {
    out_.PlayClip(4);
    for (int r = n; r >= n - 2; --r) DrawRow(column, r, 0);
    out_.WaitMs(50);
    out_.PlayClip(4);
    for (int r = n; r >= n - 2; --r) DrawRow(column, r, c);
    out_.WaitMs(50);
  }
  for (int s = n; s <= 14; ++s) {
    out_.PlayClip(4);
    DrawRow(column, s + 1, c);
    DrawRow(column, s - 2, 0);
    out_.WaitMs(50);
  }
  out_.PlayClip(4);
  DrawRow(column, 13, 0);
  out_.WaitMs(50);
  out_.PlayClip(4);
  DrawRow(column, 14, 0);
  out_.WaitMs(50);
  out_.PlayClip(4);
  DrawRow(column, 15, 0);
  for (int r = n; r >= n - 2; --r) state_.columns[column][r] = 0;
}

// Works like ClearTriple, except that the three words keep their own order, a over b over c, as
// they climb out through row 15.
void Game::ClearTrio(int column) {
  if (column < 0 || column >= kColumns) return;
  const int n = state_.counts[column];
  if (n < 3) return;
  const auto& col = state_.columns[column];
  const std::int32_t a = col[n], b = col[n - 1], c = col[n - 2];
  state_.counts[column] = n - 3;
  for (int blink = 0; blink < 4; ++blink) {
    out_.PlayClip(4);
    for (int r = n; r >= n - 2; --r) DrawRow(column, r, 0);
    out_.WaitMs(50);
    out_.PlayClip(4);
    DrawRow(column, n, a);
    DrawRow(column, n - 1, b);
    DrawRow(column, n - 2, c);
    out_.WaitMs(50);
  }
  for (int s = n; s <= 14; ++s) {
    out_.PlayClip(4);
    DrawRow(column, s + 1, a);
    DrawRow(column, s, b);
    DrawRow(column, s - 1, c);
    DrawRow(column, s - 2, 0);
    out_.WaitMs(50);
  }
  out_.PlayClip(4);
  DrawRow(column, 15, b);
  DrawRow(column, 14, c);
  DrawRow(column, 13, 0);
  out_.WaitMs(50);
  out_.PlayClip(4);
  DrawRow(column, 15, c);
  DrawRow(column, 14, 0);
  out_.WaitMs(50);
  out_.PlayClip(4);
  DrawRow(column, 15, 0);
  for (int r = n; r >= n - 2; --r) state_.columns[column][r] = 0;
}

// The pair is drawn as 35 over 36 whatever the slots hold, since MatchTest calls this only for
// that pair.
void Game::ClearPair(int column) {
  if (column < 0 || column >= kColumns) return;
  const int n = state_.counts[column];
  if (n < 2) return;
  state_.counts[column] = n - 2;
  for (int blink = 0; blink < 4; ++blink) {
    out_.PlayClip(4);
    DrawRow(column, n, 0);
    DrawRow(column, n - 1, 0);
    out_.WaitMs(50);
    out_.PlayClip(4);
    DrawRow(column, n, 35);
    DrawRow(column, n - 1, 36);
    out_.WaitMs(50);
  }
  for (int s = n; s <= 14; ++s) {
    out_.PlayClip(4);
    DrawRow(column, s + 1, 35);
    DrawRow(column, s, 36);
    DrawRow(column, s - 1, 0);
    out_.WaitMs(50);
  }
  out_.PlayClip(4);
  DrawRow(column, 15, 36);
  DrawRow(column, 14, 0);
  out_.WaitMs(50);
  out_.PlayClip(4);
  DrawRow(column, 15, 0);
  state_.columns[column][n] = 0;
  state_.columns[column][n - 1] = 0;
}

}  // namespace morvane
