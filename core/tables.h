// The game's constant tables: picture shapes and the arrival codes by level.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

// One row of a picture's 8 x 8 tile grid: the first tile column and the run length (0: empty row).
struct ShapeRun {
  std::uint8_t first;
  std::uint8_t count;
};

inline constexpr int kPictures = 30;
using Shape = std::array<ShapeRun, 8>;

// ShapeTable[p][r]: the run of picture p's shape in tile row r.
extern const std::array<Shape, kPictures> ShapeTable;

// The 49 codes that arrivals are drawn from, in their order of introduction.
extern const std::array<std::int32_t, 49> ArrivalCodes;

// ArrivalSpan[L - 1]: how many leading ArrivalCodes are eligible at level L (1..38).
extern const std::array<std::uint8_t, 38> ArrivalSpan;

// Number of tiles of picture p's shape.
constexpr int ShapeTiles(const Shape& shape) {
  int n = 0;
  for (const ShapeRun& run : shape) n += run.count;
  return n;
}

}  // namespace morvane
