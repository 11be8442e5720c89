/*
 * Turns the sheet pixels stored in the program's resources into the surfaces the board is drawn
 * from. LoadSpriteSheets calls LoadSheetPixels once per sheet. LoadSheetPixels checks that the
 * resource exists and is stored uncompressed, reads its header with SheetFromPixels into a view
 * over the resource bytes, and then lets FittedSheet make its size match what the board expects.
 * Every failure gives a black sheet of the requested size and a report, so each caller gets
 * exactly the width and height it asked for.
 */
#include "presentation/sprite_sheets.h"

#include <QResource>
#include <QString>
#include <cstdio>
#include <cstring>
#include <utility>

#include "assets/morvane_assets.h"

namespace morvane {

namespace {

constexpr int kPixelsHeaderSize = 16;

// Reads byte by byte as little-endian, whatever the host's byte order or the pointer's alignment;
// the bytes 10 00 00 00 give 16.
std::uint32_t U32At(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// A sheet of exactly width x height: `picture` itself when it fits, else a black sheet with
// as much of it as fits (and one report).
Surface FittedSheet(Surface picture, const QString& path, int width, int height,
                    const SheetReport& report) {
  if (picture.width() == width && picture.height() == height) return picture;
  report("the picture " + path.toStdString() + " is " + std::to_string(picture.width()) + " x " +
         std::to_string(picture.height()) + " pixels instead of " + std::to_string(width) + " x " +
         std::to_string(height));
  Surface sheet(width, height);
  // Only the overlap of the two sizes is copied. Where the picture is smaller, the rest of the new
  // sheet stays black.
  Blit(sheet, 0, 0, width, height, picture, 0, 0, Rop::SrcCopy);
  return sheet;
}

}  // namespace

Surface SheetFromPixels(const std::uint8_t* data, std::size_t size, std::string* error) {
  if (data == nullptr || size < kPixelsHeaderSize || std::memcmp(data, "MVSH", 4) != 0) {
    if (error) *error = "not a sheet";
    return Surface();
  }
  const std::uint32_t width = U32At(data + 4), height = U32At(data + 8), stride = U32At(data + 12);
  // Capping width and height at 16384 keeps width times bytes per pixel far inside 32 bits. The
  // stride times height check is done in 64 bits. The size minus header subtraction cannot wrap,
  // because size was already checked to be at least 16. For example, stride 2000 and height 333
  // need 666000 bytes after the header.
  constexpr std::uint32_t kLargest = 1 << 14;
  if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
      stride < width * Surface::kBytesPerPixel || stride > 4 * kLargest ||
      std::uint64_t{stride} * height > size - kPixelsHeaderSize) {
    if (error) *error = "its size fields do not match its length";
    return Surface();
  }
  // The surface refers to the bytes at data rather than owning a copy, so data must stay valid for
  // as long as the surface is used.
  return Surface::View(data + kPixelsHeaderSize, static_cast<int>(width), static_cast<int>(height),
                       static_cast<int>(stride));
}

Surface LoadSheetPixels(const QString& path, int width, int height, const SheetReport& report) {
  const QResource resource(path);
  // Compressed resource data is not the raw rows, so it could not be viewed in place.
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
    report("cannot read the sheet " + path.toStdString() + " (" +
           (resource.isValid() ? "stored compressed" : "missing") + "); it is drawn black");
    return Surface(width, height);
  }
  std::string error;
  Surface picture = SheetFromPixels(resource.data(), static_cast<std::size_t>(resource.size()), &error);
  if (picture.empty()) {
    report("cannot read the sheet " + path.toStdString() + " (" + error + "); it is drawn black");
    return Surface(width, height);
  }
  return FittedSheet(std::move(picture), path, width, height, report);
}

SpriteSheets LoadSpriteSheets(const SheetReport& report) {
  InitAssets();
  // The pixels are used where they lie in the program's resources: nothing is decoded or
  // copied, and only the parts ever drawn are read in.
  SpriteSheets sheets;
  sheets.background = LoadSheetPixels(QStringLiteral(":/sheets/background.pixels"),
                                      kBackgroundSheetWidth, kBackgroundSheetHeight, report);
  sheets.parcels = LoadSheetPixels(QStringLiteral(":/sheets/parcels.pixels"), kParcelSheetWidth,
                                   kParcelSheetHeight, report);
  sheets.pictures = LoadSheetPixels(QStringLiteral(":/sheets/pictures.pixels"),
                                    kPictureSheetWidth, kPictureSheetHeight, report);
  sheets.digits = LoadSheetPixels(QStringLiteral(":/sheets/digits.pixels"), kDigitSheetWidth,
                                  kDigitSheetHeight, report);
  return sheets;
}

SpriteSheets LoadSpriteSheets() {
  return LoadSpriteSheets(
      [](const std::string& message) { std::fprintf(stderr, "morvane: %s\n", message.c_str()); });
}

}  // namespace morvane
