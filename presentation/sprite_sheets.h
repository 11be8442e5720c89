// The four sprite sheets every picture on the board is copied from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/game_state.h"
#include "presentation/surface.h"

class QString;

namespace morvane {

struct SpriteSheets {
  Surface background;  // 500 x 333, the empty board in board coordinates
  Surface parcels;     // 275 x 320, 5 x 16 cells of 55 x 20
  Surface pictures;    // the 30 pictures one below another, see PictureTop
  Surface digits;      // 160 x 50, faces above masks
};

inline constexpr int kBackgroundSheetWidth = 500, kBackgroundSheetHeight = 333;
inline constexpr int kParcelSheetWidth = 275, kParcelSheetHeight = 320;
// Each picture is kDispatchSize wide and twice as high, covered above uncovered; they lie one
// below another so that showing one touches only its own rows. (The drawn sheet places them
// ten to a row; the build stacks them.)
inline constexpr int kPictureCount = 30;
inline constexpr int kPictureSheetWidth = kDispatchSize;
inline constexpr int kPictureSheetHeight = 2 * kDispatchSize * kPictureCount;
constexpr int PictureTop(int picture) {
  return 2 * kDispatchSize * picture;
}
inline constexpr int kDigitSheetWidth = 160, kDigitSheetHeight = 50;

using SheetReport = std::function<void(const std::string& message)>;

// A read-only surface over sheet pixels as the build stores them ("MVSH", width, height and
// row stride as little-endian 32-bit numbers, then the rows); empty, with `error` set, when
// the data is not such a sheet or is cut short.
Surface SheetFromPixels(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

// Uses the sheet pixels stored uncompressed at the resource `path` in place and checks their
// size. A sheet that cannot be read comes back black and a sheet of the wrong size is cut or
// padded with black, so drawing stays safe; either way `report` gets one message.
Surface LoadSheetPixels(const QString& path, int width, int height, const SheetReport& report);

// The four sheets from the program's resources (call once, after the application object
// exists). Problems are reported on standard error.
SpriteSheets LoadSpriteSheets();
SpriteSheets LoadSpriteSheets(const SheetReport& report);

}  // namespace morvane
