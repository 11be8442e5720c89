/*
 * Checks one GameState against the rules that hold between handlers and returns the first broken
 * rule as text, or an empty string. Board, hand and tick are checked for every state, and a level
 * of 0 stops there. Otherwise it also checks level, score, picture and tile counts. It then
 * requires the first tileCount tileOrder entries to name each shape tile once, and kindMap to be a
 * permutation of 1..31.
 */
#include "core/invariants.h"

#include <array>

#include "core/codes.h"
#include "core/tables.h"

namespace morvane {
namespace {

std::string Where(int column, int slot) {
  return "column " + std::to_string(column) + " slot " + std::to_string(slot);
}

}  // namespace

std::string CheckInvariants(const GameState& s) {
  for (int i = 0; i < kColumns; ++i) {
    const int n = s.counts[i];
    // A count may reach kSlots (15), one above kPlayLimit. Only slots 1..count may hold codes, and
    // every slot above them must be 0.
    if (n < 0 || n > kSlots) return "column " + std::to_string(i) + " count " + std::to_string(n);
    if (s.columns[i][0] != 0) return "slot 0 of column " + std::to_string(i) + " is used";
    for (int j = 1; j <= kSlots; ++j) {
      const std::int32_t code = s.columns[i][j];
      if (j <= n && !IsValidCode(code)) {
        return Where(i, j) + " holds invalid code " + std::to_string(code);
      }
      if (j > n && code != 0) {
        return Where(i, j) + " above the count holds " + std::to_string(code);
      }
    }
  }
  if (s.held != 0) {
    if (!IsValidCode(s.held)) return "invalid held code " + std::to_string(s.held);
    if (s.heldColumn < 0 || s.heldColumn >= kColumns) {
      return "held column " + std::to_string(s.heldColumn);
    }
  }
  if (s.tick < 0 || s.tick >= kTickWrap) return "tick " + std::to_string(s.tick);
  if (s.level == 0) return {};

  if (s.level < 0) return "level " + std::to_string(s.level);
  if (s.score < 0) return "score " + std::to_string(s.score);
  if (s.picture < 0 || s.picture >= kPictures) return "picture " + std::to_string(s.picture);
  const Shape& shape = ShapeTable[static_cast<std::size_t>(s.picture)];
  if (s.tileCount != ShapeTiles(shape)) return "tile count " + std::to_string(s.tileCount);
  if (s.tilesLeft < 0 || s.tilesLeft > s.tileCount) {
    return "tiles left " + std::to_string(s.tilesLeft) + " of " + std::to_string(s.tileCount);
  }
  // The first tileCount entries of tileOrder are the shape's tiles, each once.
  std::array<bool, 64> inShape{};
  // Tiles are numbered 8 * row + column, as StartLevel writes them; a run {3, 2} in row 2 marks
  // tiles 19 and 20.
  for (int r = 0; r < 8; ++r) {
    for (int c = shape[r].first; c < shape[r].first + shape[r].count; ++c)
      inShape[8 * r + c] = true;
  }
  std::array<bool, 64> seen{};
  for (int k = 0; k < s.tileCount; ++k) {
    const int t = s.tileOrder[k];
    if (t >= 64 || !inShape[t] || seen[t]) return "tile order entry " + std::to_string(k);
    seen[t] = true;
  }
  std::array<bool, kKinds + 1> kindSeen{};
  for (int k = 1; k <= kKinds; ++k) {
    const int m = s.kindMap[k];
    if (m < 1 || m > kKinds || kindSeen[m]) return "kind map entry " + std::to_string(k);
    kindSeen[m] = true;
  }
  return {};
}

}  // namespace morvane
