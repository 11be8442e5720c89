// What each special parcel does when the player activates it with the right or middle button.
#include <utility>

#include "core/codes.h"
#include "core/game.h"

namespace morvane {

// The clock stays off for the whole activation. c is 0 for a missing or empty column, which falls
// to the default case. Only 54 and 58 look at the phase sign.
void Game::ActivateTop(int column) {
  out_.SetTimer1Enabled(false);
  const bool hasTop = column >= 0 && column < kColumns && state_.counts[column] > 0;
  const std::int32_t c = hasTop ? state_.columns[column][state_.counts[column]] : 0;
  switch (AbsCode(c)) {
    case 50:
    case 51:
    case 52:
    case 53: {
      static constexpr std::int32_t kLabels[] = {13, 31, 53, 97};
      FlyOut(column);
      out_.PlayClip(7);
      // Points by code: 50 gives 13, 51 gives 31, 52 gives 53 and 53 gives 97.
      state_.score += kLabels[AbsCode(c) - 50];
      out_.DrawStatus();
      break;
    }
    case 54:
      FlyOut(column);
      // The positive phase uncovers three tiles and the negative phase covers three more.
      if (c > 0) {
        ChangeTilesLeft(-3);
        out_.PlayClip(6);
      } else {
        ChangeTilesLeft(+3);
        out_.PlayClip(5);
      }
      if (state_.tilesLeft < 1) StartLevel();
      break;
    case 56:
      // The first of the three removals takes the special itself, so at most two parcels below it
      // go as well.
      for (int k = 0; k < 3; ++k) {
        out_.PlayClip(13);
        VanishTop(column);
      }
      break;
    case 57:
      for (int k = state_.counts[column]; k > 0; --k) {
        out_.PlayClip(13);
        VanishTop(column);
      }
      break;
    case 58:
      Magnet(column, c > 0);
      break;
    case 59:
      Wave(column);
      break;
    case 60:
      Eater(column);
      break;
    case 61:
      out_.PlayClip(17);
      VanishTop(column);
      ChangeTilesLeft(1 + random_.Next(5));
      break;
    case 62:
      out_.PlayClip(15);
      VanishTop(column);
      // After removing itself, it takes the top off every column, its own included.
      for (int i = 0; i < kColumns; ++i) VanishTop(i);
      break;
    default:
      break;  // 55 acts only while carried; 63..65 and the rest do nothing
  }
  out_.SetTimer1Enabled(true);
}

// Removes itself, then up to three times drops the hand into this column and picks up the
// neighbour's top. The positive phase pulls from the left, the negative from the right.
void Game::Magnet(int column, bool positive) {
  const int neighbour = positive ? column - 1 : column + 1;
  VanishTop(column);
  if (neighbour < 0 || neighbour >= kColumns || state_.counts[neighbour] == 0) return;
  if (state_.counts[column] < 12) out_.PlayClip(14);
  for (int k = 0; k < 3; ++k) {
    if (state_.counts[column] >= kPlayLimit) {
      // The overflow pushes the parcel the magnet last pulled, which leaves the hand here;
      // with nothing pulled yet it is an arrival like any other.
      const std::int32_t code = state_.held != 0 ? state_.held : ChooseArrival(column);
      EndByOverflow(column, code);
      return;
    }
    out_.WaitMs(50);
    DropHeld(column);
    out_.WaitMs(50);
    PickUp(neighbour);
  }
}

// Each of five rounds makes m * 10 random swaps among the m parcels left, so m = 4 gives 40 swaps
// per round. Swaps keep the column's parcels and its count.
void Game::Wave(int column) {
  VanishTop(column);
  const int m = state_.counts[column];
  if (m < 2) return;
  auto& col = state_.columns[column];
  for (int round = 0; round < 5; ++round) {
    out_.PlayClip(10);
    for (int k = 0; k < m * 10; ++k) {
      const int a = 1 + random_.Next(m);
      const int b = 1 + random_.Next(m);
      std::swap(col[a], col[b]);
      out_.DrawSlot(column, a);
      out_.DrawSlot(column, b);
    }
    out_.WaitMs(100);
  }
}

// Removes itself, then every parcel in any column whose code, phase included, equals the new top's
// code. Scanning down from the top means parcels shifted down were already checked. For 7, 3, 7
// with t = 7, both 7s go and the 3 moves to slot 1.
void Game::Eater(int column) {
  out_.PlayClip(16);
  VanishTop(column);
  const int top = state_.counts[column];
  if (top == 0) return;
  const std::int32_t t = state_.columns[column][top];
  for (int i = 0; i < kColumns; ++i) {
    auto& col = state_.columns[i];
    for (int j = state_.counts[i]; j >= 1; --j) {
      if (col[j] != t) continue;
      const int n = state_.counts[i];
      for (int k = j; k < n; ++k) {
        col[k] = col[k + 1];
        out_.DrawSlot(i, k);
      }
      col[n] = 0;
      out_.DrawSlot(i, n);
      state_.counts[i] = n - 1;
      out_.WaitMs(50);
    }
  }
}

}  // namespace morvane
