#include "presentation/sprite_sheets.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>
#include <cstring>

#include "assets/morvane_assets.h"

namespace morvane {

Surface SurfaceFromImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Surface surface(rgb.width(), rgb.height());
  const std::size_t rowBytes = static_cast<std::size_t>(surface.width()) * Surface::kBytesPerPixel;
  for (int y = 0; y < surface.height(); ++y)
    std::memcpy(surface.row(y), rgb.constScanLine(y), rowBytes);
  return surface;
}

Surface LoadSheet(const QString& path, int width, int height, const SheetReport& report) {
  QImageReader reader(path);
  const QImage image = reader.read();
  Surface sheet(width, height);
  if (image.isNull()) {
    report("cannot read the picture " + path.toStdString() + " (" +
           reader.errorString().toStdString() + "); it is drawn black");
    return sheet;
  }
  if (image.width() != width || image.height() != height) {
    report("the picture " + path.toStdString() + " is " + std::to_string(image.width()) + " x " +
           std::to_string(image.height()) + " pixels instead of " + std::to_string(width) + " x " +
           std::to_string(height));
  }
  Blit(sheet, 0, 0, width, height, SurfaceFromImage(image), 0, 0, Rop::SrcCopy);
  return sheet;
}

SpriteSheets LoadSpriteSheets(const SheetReport& report) {
  InitAssets();
  SpriteSheets sheets;
  sheets.background = LoadSheet(QStringLiteral(":/sheets/background.png"), kBackgroundSheetWidth,
                                kBackgroundSheetHeight, report);
  sheets.parcels = LoadSheet(QStringLiteral(":/sheets/parcels.png"), kParcelSheetWidth,
                             kParcelSheetHeight, report);
  sheets.pictures = LoadSheet(QStringLiteral(":/sheets/pictures.png"), kPictureSheetWidth,
                              kPictureSheetHeight, report);
  sheets.digits =
      LoadSheet(QStringLiteral(":/sheets/digits.png"), kDigitSheetWidth, kDigitSheetHeight, report);
  return sheets;
}

SpriteSheets LoadSpriteSheets() {
  return LoadSpriteSheets(
      [](const std::string& message) { std::fprintf(stderr, "morvane: %s\n", message.c_str()); });
}

}  // namespace morvane
