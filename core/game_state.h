// GameState: the one record of the game; only the game core writes it.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

namespace morvane {

inline constexpr int kColumns = 4;
inline constexpr int kSlots = 15;      // slots 1..15 per column; index 0 is unused
inline constexpr int kPlayLimit = 14;  // a column at this count takes no more parcels
inline constexpr int kKinds = 31;      // ordinary kinds 1..31
// The tick count starts again at 0 here instead of overflowing. Every phase period and the
// arrival interval divide 180, so no tick rule notices the wrap.
inline constexpr std::int32_t kTickWrap = 180 * (INT32_MAX / 180);

struct GameState {
  std::int32_t level = 0;
  std::int32_t score = 0;
  bool paused = false;
  bool gameOver = false;
  std::int32_t held = 0;
  std::int32_t heldColumn = 0;
  std::int32_t tilesLeft = 0;
  std::int32_t picture = 0;
  std::int32_t tileCount = 0;
  std::int32_t tick = 0;
  // columns[i][j]: column i 0..3, slot j 1..15 (slot 1 at the bottom); [i][0] stays 0.
  std::array<std::array<std::int32_t, kSlots + 1>, kColumns> columns{};
  std::array<std::int32_t, kColumns> counts{};
  // kindMap[k] for k 1..31; [0] is unused.
  std::array<std::int8_t, kKinds + 1> kindMap{};
  std::array<std::uint8_t, 64> tileOrder{};
};

// Board geometry in board pixels (origin at the top left of the 500 x 333 board).
inline constexpr int kBoardWidth = 500;
inline constexpr int kBoardHeight = 333;
inline constexpr int kCellWidth = 55;
inline constexpr int kCellHeight = 20;
inline constexpr int kHandY = 16;
constexpr int ColumnX(int column) {
  return 45 + 76 * column;
}
constexpr int SlotY(int slot) {
  return 316 - 20 * slot;
}
inline constexpr int kDispatchX = 354;
inline constexpr int kDispatchY = 190;
inline constexpr int kDispatchSize = 120;

}  // namespace morvane
