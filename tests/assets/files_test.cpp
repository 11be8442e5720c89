// Every picture file: present, of its size and kind, and identical inside the resources.
#include <gtest/gtest.h>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <string>
#include <vector>

#include "assets/morvane_assets.h"
#include "tests/assets/asset_files.h"

namespace morvane {
namespace {

struct PictureFile {
  std::string path;  // below assets/ and below ":/"
  int width;
  int height;
  bool opaque;
};

std::vector<PictureFile> AllPictures() {
  std::vector<PictureFile> files = {
      {"sheets/background.png", 500, 333, true}, {"sheets/parcels.png", 275, 320, true},
      {"sheets/pictures.png", 1200, 720, true},  {"sheets/digits.png", 160, 50, true},
      {"toolbar/start.png", 18, 18, false},      {"toolbar/pause.png", 18, 18, false},
      {"toolbar/sound.png", 32, 16, false},      {"toolbar/highscore.png", 18, 18, false},
      {"toolbar/exit.png", 18, 18, false},       {"toolbar/tongue.png", 15, 15, false},
      {"toolbar/rules.png", 18, 18, false},      {"toolbar/info.png", 18, 18, false},
      {"toolbar/pelmora.png", 26, 20, false},    {"pictures/splash.png", 200, 150, true},
      {"pictures/about.png", 100, 75, true},     {"pictures/highscore.png", 100, 75, true},
      {"buttons/english.png", 24, 18, false},    {"buttons/german.png", 24, 18, false},
      {"buttons/ok.png", 16, 16, false},         {"buttons/cancel.png", 16, 16, false},
      {"buttons/yes.png", 16, 16, false},        {"buttons/no.png", 16, 16, false},
      {"buttons/tongue.png", 16, 16, false},
  };
  for (int s : {16, 22, 24, 32, 48, 64, 128, 256}) {
    files.push_back({"icons/morvane-" + std::to_string(s) + ".png", s, s, false});
  }
  return files;
}

// The window's pictures, which also come at 2x and 3x for high-density screens.
bool IsChrome(const std::string& path) {
  for (const char* folder : {"toolbar/", "pictures/", "buttons/"}) {
    if (path.rfind(folder, 0) == 0) return true;
  }
  return false;
}

// Qt's name for a picture at a device scale: name@2x.png beside name.png.
std::string AtScale(const std::string& path, int scale) {
  return path.substr(0, path.size() - 4) + "@" + std::to_string(scale) + "x.png";
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(Files, EveryPictureHasItsSizeAndKind) {
  for (const PictureFile& f : AllPictures()) {
    SCOPED_TRACE(f.path);
    const QImage img = test::LoadAsset(f.path);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), f.width);
    EXPECT_EQ(img.height(), f.height);
    EXPECT_EQ(img.hasAlphaChannel(), !f.opaque);
    if (f.opaque) continue;
    // Transparent pictures: see-through corners, something drawn in the middle.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(argb.pixel(0, argb.height() - 1)), 0);
    EXPECT_EQ(qAlpha(argb.pixel(argb.width() - 1, 0)), 0);
    int solid = 0;
    for (int y = 0; y < argb.height(); ++y) {
      for (int x = 0; x < argb.width(); ++x) solid += qAlpha(argb.pixel(x, y)) >= 128 ? 1 : 0;
    }
    EXPECT_GT(solid, argb.width() * argb.height() / 10);
  }
}

TEST(Files, ResourcesHoldTheCommittedFiles) {
  InitAssets();
  InitAssets();  // a second call must be harmless
  std::vector<std::string> paths;
  for (const PictureFile& f : AllPictures()) {
    // The sheets go in as the pixels the game draws from; the presentation tests compare those
    // with the pictures.
    if (f.path.rfind("sheets/", 0) == 0) continue;
    paths.push_back(f.path);
    if (!IsChrome(f.path)) continue;
    for (int scale : {2, 3}) paths.push_back(AtScale(f.path, scale));
  }
  for (int n = 1; n <= 18; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "clips/clip%02d.wav", n);
    paths.push_back(name);
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const QByteArray embedded = ReadAll(QString::fromStdString(":/" + path));
    ASSERT_FALSE(embedded.isEmpty());
    EXPECT_TRUE(embedded == ReadAll(QString::fromStdString(test::AssetPath(path))))
        << "the resource differs from the file";
  }
}

// Every window picture has siblings at exactly twice and three times its size, drawn at that
// size: an enlarged copy would be made of uniform blocks. Shrunk back, each is the same picture.
TEST(Files, ChromeComesAtTwoAndThreeTimesTheSize) {
  for (const PictureFile& f : AllPictures()) {
    if (!IsChrome(f.path)) continue;
    const QImage one = test::LoadAsset(f.path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(one.isNull()) << f.path;
    for (int scale : {2, 3}) {
      const std::string path = AtScale(f.path, scale);
      SCOPED_TRACE(path);
      const QImage big = test::LoadAsset(path);
      ASSERT_FALSE(big.isNull());
      ASSERT_EQ(big.width(), one.width() * scale);
      ASSERT_EQ(big.height(), one.height() * scale);
      EXPECT_EQ(big.hasAlphaChannel(), !f.opaque);
      const QImage px = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      int visible = 0, mixed = 0;
      double difference = 0;
      for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
          bool uniform = true, seen = false;
          int sum[4] = {0, 0, 0, 0};
          const QRgb first = px.pixel(x * scale, y * scale);
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const QRgb c = px.pixel(x * scale + dx, y * scale + dy);
              uniform = uniform && c == first;
              seen = seen || qAlpha(c) > 0;
              sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c), sum[3] += qAlpha(c);
            }
          }
          visible += seen ? 1 : 0;
          mixed += (seen && !uniform) ? 1 : 0;
          const QRgb o = one.pixel(x, y);
          const int n = scale * scale;
          difference += (std::abs(sum[0] / n - qRed(o)) + std::abs(sum[1] / n - qGreen(o)) +
                         std::abs(sum[2] / n - qBlue(o)) + std::abs(sum[3] / n - qAlpha(o))) /
                        4.0;
        }
      }
      EXPECT_GT(mixed * 10, visible) << mixed << " of " << visible << " blocks vary";
      EXPECT_LT(difference / (one.width() * one.height()), 12.0);
    }
  }
}

// The small icons are pixel art: their red and white stripes never blend to pink, as a
// resampled big icon's do.
TEST(Files, SmallIconsKeepRedAndWhiteApart) {
  for (int size : {16, 22, 24, 32}) {
    SCOPED_TRACE(size);
    const QImage icon = test::LoadAsset("icons/morvane-" + std::to_string(size) + ".png")
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.width(), size);
    int red = 0, white = 0, pink = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb c = icon.pixel(x, y);
        if (qAlpha(c) < 255) continue;
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        red += (r > 180 && g < 100 && b < 100) ? 1 : 0;
        white += (r > 230 && g > 230 && b > 220) ? 1 : 0;
        pink += (r > 200 && g >= 110 && g <= 215 && std::abs(g - b) < 40) ? 1 : 0;
      }
    }
    EXPECT_GT(red, size * size / 20);
    EXPECT_GT(white, size * size / 40);
    EXPECT_LE(pink, size * size / 100) << pink << " pink pixels";
  }
}

// The scalable icon for the desktop, beside the pixel sizes.
TEST(Files, ScalableIconIsASquareSvg) {
  QFile f(QString::fromStdString(test::AssetPath("icons/morvane.svg")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(svg.startsWith(QStringLiteral("<?xml")));
  EXPECT_TRUE(svg.contains(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"")));
  EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 256 256\"")));
  EXPECT_TRUE(svg.trimmed().endsWith(QStringLiteral("</svg>")));
}

TEST(Files, SoundButtonHasANormalAndAGreyedHalf) {
  const QImage img = test::LoadAsset("toolbar/sound.png").convertToFormat(QImage::Format_ARGB32);
  double normalChroma = 0, greyChroma = 0;
  int differing = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb a = img.pixel(x, y), b = img.pixel(x + 16, y);
      differing += a != b ? 1 : 0;
      auto chroma = [](QRgb c) {
        return qAlpha(c) * (std::max({qRed(c), qGreen(c), qBlue(c)}) -
                            std::min({qRed(c), qGreen(c), qBlue(c)}));
      };
      normalChroma += chroma(a);
      greyChroma += chroma(b);
    }
  }
  EXPECT_GT(differing, 20);
  EXPECT_LT(greyChroma * 10, normalChroma);  // the red waves are gone in the greyed half
}

}  // namespace
}  // namespace morvane
