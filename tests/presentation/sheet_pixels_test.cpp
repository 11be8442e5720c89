// The sheets as the build stores them: read in place, checked, and the same pixels as the
// committed pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "presentation/sprite_sheets.h"

namespace morvane {
namespace {

// The header is 16 bytes: the four magic bytes, then width, height and stride, each as 4
// little-endian bytes. After it, pixelBytes bytes count up 0, 1, 2 and so on. For example,
// SheetBytes(3, 2, 12, 24) is two rows of 12 bytes after the header.
std::vector<std::uint8_t> SheetBytes(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t stride, std::size_t pixelBytes) {
  std::vector<std::uint8_t> bytes{'M', 'V', 'S', 'H'};
  for (std::uint32_t v : {width, height, stride})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  for (std::size_t i = 0; i < pixelBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

TEST(SheetPixels, AWellFormedSheetIsReadInPlace) {
  const std::vector<std::uint8_t> bytes = SheetBytes(3, 2, 12, 24);
  std::string error;
  const Surface sheet = SheetFromPixels(bytes.data(), bytes.size(), &error);
  ASSERT_FALSE(sheet.empty()) << error;
  EXPECT_TRUE(sheet.readOnly());
  EXPECT_EQ(sheet.width(), 3);
  EXPECT_EQ(sheet.height(), 2);
  // Row 1 starts one 12-byte stride past the 16-byte header inside the caller's buffer, so the
  // pixels are not copied.
  EXPECT_EQ(sheet.row(1), bytes.data() + 16 + 12);
  // Pixel 1,1 sits at offset 12 + 1×3 = 15 in the pixel data, where the bytes are 0x0F, 0x10 and
  // 0x11. The first byte therefore becomes the highest of the three.
  EXPECT_EQ(sheet.Pixel(1, 1), 0x0F1011u);
}

TEST(SheetPixels, DamagedDataGivesNoSheet) {
  std::vector<std::uint8_t> badMagic = SheetBytes(3, 2, 12, 24);
  badMagic[0] = 'X';
  // Each case breaks one rule. 23 pixel bytes is one short of two 12-byte rows. A stride of 8 is
  // less than 3 pixels × 3 bytes. A height of 0xFFFFFFFF rows cannot fit in 24 bytes.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"header cut short", std::vector<std::uint8_t>{'M', 'V', 'S', 'H', 3, 0}},
      {"wrong magic", badMagic},
      {"pixels cut short", SheetBytes(3, 2, 12, 23)},
      {"stride shorter than a row", SheetBytes(3, 2, 8, 24)},
      {"zero width", SheetBytes(0, 2, 12, 24)},
      {"huge height", SheetBytes(3, 0xFFFFFFFF, 12, 24)},
  };
  for (const auto& [name, bytes] : cases) {
    std::string error;
    EXPECT_TRUE(SheetFromPixels(bytes.data(), bytes.size(), &error).empty()) << name;
    // Every refusal must also leave an error message.
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(SheetPixels, AMissingSheetIsReportedAndDrawnBlack) {
  std::vector<std::string> reports;
  // The missing resource yields exactly one report and a black 4-by-3 surface of the size asked
  // for.
  const Surface sheet = LoadSheetPixels(QStringLiteral(":/sheets/no-such.pixels"), 4, 3,
                                        [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(sheet.width(), 4);
  EXPECT_EQ(sheet.Pixel(3, 2), 0u);
}

TEST(SheetPixels, ASheetOfTheWrongSizeIsCutToSizeAndReported) {
  std::vector<std::string> reports;
  const SpriteSheets sheets = LoadSpriteSheets([](const std::string&) {});
  // The real digits sheet is 50 rows high, so asking for 60 pads rows 50 to 59 black. Pixels
  // inside both sizes match the normally loaded sheet.
  const Surface cut = LoadSheetPixels(QStringLiteral(":/sheets/digits.pixels"), 100, 60,
                                      [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(reports.size(), 1u);
  ASSERT_EQ(cut.width(), 100);
  ASSERT_EQ(cut.height(), 60);
  EXPECT_EQ(cut.Pixel(99, 49), sheets.digits.Pixel(99, 49));
  EXPECT_EQ(cut.Pixel(5, 55), 0u);  // below the digits: padding
}

TEST(SheetPixels, TheCompiledSheetsAreThePictures) {
  std::vector<std::string> reports;
  const SpriteSheets sheets = LoadSpriteSheets([&](const std::string& m) { reports.push_back(m); });
  EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports.front());
  const std::pair<const char*, const Surface*> all[] = {{"background", &sheets.background},
                                                        {"parcels", &sheets.parcels},
                                                        {"pictures", &sheets.pictures},
                                                        {"digits", &sheets.digits}};
  for (const auto& [name, sheet] : all) {
    const QImage picture =
        QImage(QStringLiteral(MORVANE_ASSETS_DIR "/sheets/%1.png").arg(QLatin1String(name)))
            .convertToFormat(QImage::Format_RGB888);
    // The pictures, drawn ten to a row, are stored one below another.
    const bool stacked = sheet == &sheets.pictures;
    // Each picture in the PNG is kDispatchSize wide and twice that tall, ten to a row. The sheet
    // stacks them one column wide, so sheet row y maps to picture p = y / (2·kDispatchSize). With
    // kDispatchSize 120 (the sheet's width), y = 5000 gives p = 20, sx = 0 and sy = 480 + 200 =
    // 680.
    const int width = stacked ? kDispatchSize : picture.width();
    ASSERT_EQ(width, sheet->width()) << name;
    // Because the pictures sheet is laid out differently from its PNG, the two are compared by
    // total pixel count.
    ASSERT_EQ(picture.width() * picture.height(), sheet->width() * sheet->height()) << name;
    for (int y = 0; y < sheet->height(); ++y) {
      const int p = y / (2 * kDispatchSize);
      const int sx = stacked ? kDispatchSize * (p % 10) : 0;
      const int sy = stacked ? 2 * kDispatchSize * (p / 10) + y % (2 * kDispatchSize) : y;
      // Both sides are 3 bytes per pixel in RGB888 order, so each row is compared byte for byte.
      ASSERT_EQ(std::memcmp(picture.constScanLine(sy) + sx * 3, sheet->row(y),
                            static_cast<std::size_t>(width) * 3),
                0)
          << name << ", row " << y;
    }
  }
}

}  // namespace
}  // namespace morvane
