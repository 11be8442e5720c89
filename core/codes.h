// Parcel codes and the small rules that read them: phases, points, hit bands.
#pragma once

#include <cstdint>

namespace morvane {

constexpr std::int32_t AbsCode(std::int32_t code) {
  return code < 0 ? -code : code;
}

constexpr bool IsSpecial(std::int32_t code) {
  const std::int32_t c = AbsCode(code);
  return c >= 50 && c <= 65;
}

// A code that may be stored in a slot or held: ordinary 1..31, words 32..34, emblem halves
// 35 and 36, specials 50..65 in either phase.
constexpr bool IsValidCode(std::int32_t code) {
  if (code >= 1 && code <= 36) return true;
  return IsSpecial(code);
}

// Ticks between phase changes of a special with absolute code 50..65.
constexpr int PhasePeriod(std::int32_t absCode) {
  switch (absCode) {
    case 50:
      return 3;
    case 51:
      return 4;
    case 52:
      return 5;
    case 53:
      return 6;
    case 54:
      return 4;
    case 55:
      return 9;
    default:
      return 6;
  }
}

// Points for three equal parcels of this absolute code, and the clip that goes with them
// (0: none). 54 is never cleared and has no entry.
struct TripleReward {
  std::int32_t points;
  int clip;
};
constexpr TripleReward TripleRewardFor(std::int32_t absCode) {
  switch (absCode) {
    case 32:
    case 33:
    case 34:
      return {0, 0};
    case 50:
      return {117, 9};
    case 51:
      return {279, 9};
    case 52:
      return {477, 9};
    case 53:
      return {873, 9};
    default:
      return {absCode >= 55 ? 9 : 3, 8};
  }
}

// Hit bands: the column under board x for presses and moves (-1 right of column 3), and for
// releases, which take everything from 266 on (the dispatch square too) as column 3.
constexpr int PressColumn(int x) {
  if (x <= 113) return 0;
  if (x <= 189) return 1;
  if (x <= 265) return 2;
  if (x <= 341) return 3;
  return -1;
}
constexpr int ReleaseColumn(int x) {
  return x >= 266 ? 3 : PressColumn(x);
}

constexpr bool InDispatchSquare(int x, int y) {
  return x >= 355 && x <= 473 && y >= 191 && y <= 309;
}

}  // namespace morvane
