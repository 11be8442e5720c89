// Small hand-made sprite sheets whose every pixel says where it came from.
#pragma once

#include <cstdint>

#include "presentation/sprite_sheets.h"

namespace morvane::test {

inline constexpr std::uint32_t kPlaqueGrey = 0x808080;

// Colour of parcel cell (column, row); cell (0, 0), the empty cell, is black.
std::uint32_t CellColour(int column, int row);
// Pixel (x, y) of vanish frame k (rows 9..15 of cell column 4): a mix of black, white and
// part-grey pixels, so an AND shows per channel.
std::uint32_t VanishPixel(int k, int x, int y);
// Pixel of the pictures as drawn, ten to a row (picture p at 120 * (p % 10), 240 * (p / 10)):
// encodes its own position there. The sheet in memory holds them stacked (PictureTop).
std::uint32_t PicturePixel(int x, int y);
// Pixel of the background outside the black cells and the grey status plaque.
std::uint32_t BackgroundPixel(int x, int y);
// Synthetic digit d: its face is a white bar d + 2 pixels wide at x 2.., y 3..21.
bool DigitFace(int d, int x, int y);

SpriteSheets MakeSyntheticSheets();

}  // namespace morvane::test
