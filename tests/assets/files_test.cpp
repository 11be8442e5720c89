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
  for (const PictureFile& f : AllPictures()) paths.push_back(f.path);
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
