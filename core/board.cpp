// The plain board operations: push from below, take into the hand, put down, picture progress.
#include <algorithm>

#include "core/game.h"

namespace morvane {
namespace {

bool IsColumn(int column) {
  return column >= 0 && column < kColumns;
}

}  // namespace

void Game::DrawRow(int column, int row, std::int32_t code) {
  out_.DrawParcel(ColumnX(column), SlotY(row), code);
}

void Game::EraseHandCell() {
  // The hand row is slot 15: a column of fifteen from a deal shows its top parcel again.
  out_.DrawParcel(ColumnX(state_.heldColumn), kHandY,
                  state_.columns[static_cast<std::size_t>(state_.heldColumn)][kSlots]);
}

void Game::PushParcel(int column, std::int32_t code) {
  if (!IsColumn(column) || state_.counts[column] > kPlayLimit) return;
  auto& col = state_.columns[column];
  const int n = ++state_.counts[column];
  for (int k = n; k >= 2; --k) col[k] = col[k - 1];
  col[1] = code;
  for (int j = 1; j <= n; ++j) out_.DrawSlot(column, j);
}

void Game::PickUp(int column) {
  // The hand holds one parcel in either phase; a negative code is a parcel too.
  if (!IsColumn(column) || state_.counts[column] == 0 || state_.held != 0) return;
  const int n = state_.counts[column];
  state_.held = state_.columns[column][n];
  state_.counts[column] = n - 1;
  state_.heldColumn = column;
  out_.DrawParcel(ColumnX(column), kHandY, state_.held);
  out_.PlayClip(1);
  // Slot 15 (a column of fifteen from a deal) is the hand cell just drawn: keep it.
  if (n < kSlots) DrawRow(column, n, 0);
  state_.columns[column][n] = 0;
}

void Game::DropHeld(int column) {
  // Capacity is the callers' rule; this only keeps the slot inside the column.
  if (state_.held == 0 || !IsColumn(column) || state_.counts[column] >= kSlots) return;
  EraseHandCell();
  out_.PlayClip(3);
  const int n = state_.counts[column] + 1;
  DrawRow(column, n, state_.held);
  state_.counts[column] = n;
  state_.columns[column][n] = state_.held;
  state_.held = 0;
}

void Game::ChangeTilesLeft(std::int32_t delta) {
  const std::int64_t left = std::int64_t{state_.tilesLeft} + delta;
  state_.tilesLeft = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, state_.tileCount));
  out_.DrawPicture();
}

}  // namespace morvane
