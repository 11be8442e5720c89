/*
 * Builds the four synthetic sprite sheets pixel by pixel from small formulas, so a test can tell
 * from any drawn pixel which sheet and which position it came from. MakeSyntheticSheets fills each
 * sheet through the pixel helpers above it, and the helpers are also declared in the header so a
 * test can compute the pixel it expects in the same way.
 */
#include "synthetic_sheets.h"

namespace morvane::test {

// Red grows with the column and green with the row, with blue fixed at 0xA5; e.g. (1, 2) gives
// 0x50, 0x2E, 0xA5, so 0x502EA5. For the 5 columns and 16 rows used, no channel passes 0xFF.
std::uint32_t CellColour(int column, int row) {
  if (column == 0 && row == 0) return 0;
  return (0x20u + 0x30u * column) << 16 | (0x10u + 0x0Fu * row) << 8 | 0xA5u;
}

std::uint32_t VanishPixel(int k, int x, int y) {
  // The pattern repeats every 4 pixels along x, moves by 3 per row, and k shifts its phase so each
  // frame differs; e.g. k 9 at (0, 0) gives 9 % 4 = 1, white.
  switch ((x + 3 * y + k) % 4) {
    case 0:
      return 0x000000;
    case 1:
      return 0xFFFFFF;
    case 2:
      return 0x0F00F0;
    default:
      return 0xF0F00F;
  }
}

std::uint32_t PicturePixel(int x, int y) {
  // Red holds x / 5, green y / 3 and blue the low byte of x + y.
  return static_cast<std::uint32_t>((x / 5) << 16 | (y / 3) << 8 | ((x + y) & 0xFF));
}

std::uint32_t BackgroundPixel(int x, int y) {
  // Blue is 0x40 for x below 256 and 0x42 for x 256..511, so two columns 256 apart, which share a
  // red byte, still differ.
  return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40 | (x >> 8) << 1);
}

bool DigitFace(int d, int x, int y) {
  // The face is x 2 up to 3 + d, which is d + 2 pixels, on rows 3 to 21 inclusive.
  return x >= 2 && x < 4 + d && y >= 3 && y <= 21;
}

SpriteSheets MakeSyntheticSheets() {
  SpriteSheets sheets;
  sheets.background = Surface(kBackgroundSheetWidth, kBackgroundSheetHeight);
  for (int y = 0; y < kBackgroundSheetHeight; ++y) {
    for (int x = 0; x < kBackgroundSheetWidth; ++x) {
      std::uint32_t pixel = BackgroundPixel(x, y);
      // The shafts repeat every 76 pixels from x 45, with the first 55 of each period black, four
      // times; the grey plaque is written after them, so it wins wherever both apply.
      const bool handBar = x >= 45 && x <= 327 && y >= 16 && y <= 35;
      const bool shaft = y >= 36 && y <= 315 && x >= 45 && (x - 45) % 76 < 55 && x < 45 + 4 * 76;
      if (handBar || shaft) pixel = 0;
      if (x >= 348 && x <= 485 && y >= 20 && y <= 115) pixel = kPlaqueGrey;
      sheets.background.SetPixel(x, y, pixel);
    }
  }

  sheets.parcels = Surface(kParcelSheetWidth, kParcelSheetHeight);
  for (int column = 0; column < 5; ++column) {
    for (int row = 0; row < 16; ++row) {
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 55; ++x) {
          // Only column 4, rows 9..15, uses the vanish pattern, with the row number as its frame
          // k.
          const bool vanish = column == 4 && row >= 9;
          sheets.parcels.SetPixel(55 * column + x, 20 * row + y,
                                  vanish ? VanishPixel(row, x, y) : CellColour(column, row));
        }
      }
    }
  }

  sheets.pictures = Surface(kPictureSheetWidth, kPictureSheetHeight);
  for (int p = 0; p < kPictureCount; ++p) {
    for (int y = 0; y < 2 * kDispatchSize; ++y) {
      for (int x = 0; x < kDispatchSize; ++x) {
        // Each picture is written at x 0 from PictureTop(p), but its pixels encode where it would
        // lie in a ten-per-row layout: column p % 10, row p / 10.
        sheets.pictures.SetPixel(x, PictureTop(p) + y,
                                 PicturePixel(kDispatchSize * (p % 10) + x,
                                              2 * kDispatchSize * (p / 10) + y));
      }
    }
  }

  sheets.digits = Surface(kDigitSheetWidth, kDigitSheetHeight);
  for (int d = 0; d < 10; ++d) {
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool face = DigitFace(d, x, y);
        // Each of the 10 digits is 16 pixels wide: rows 0..24 hold the white face on black, and
        // rows 25..49 hold the same digit inverted.
        sheets.digits.SetPixel(16 * d + x, y, face ? 0xFFFFFF : 0x000000);
        sheets.digits.SetPixel(16 * d + x, 25 + y, face ? 0x000000 : 0xFFFFFF);
      }
    }
  }
  return sheets;
}

}  // namespace morvane::test
