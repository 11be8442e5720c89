// The chrome's pictures at the screen's density, with and without denser variants.
#include "presentation/chrome_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "assets/morvane_assets.h"

namespace morvane {
namespace {

// Test resources: the glyph has a @2x variant (red plain, blue dense), the lonely picture only a
// plain one (green).
const QString kGlyph = QStringLiteral(":/chrome-test/glyph.png");    // with @2x
const QString kLonely = QStringLiteral(":/chrome-test/lonely.png");  // 1x only

// Alpha is forced to opaque so colour comparisons ignore transparency.
QRgb Middle(const QPixmap& p) {
  const QImage image = p.toImage();
  return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
}

TEST(ChromePictures, PixmapsComeFromTheVariantForTheRatioMarkedWithIt) {
  struct Case {
    QString path;
    qreal dpr;
    QSize pixels;
    QRgb colour;
  };
  // The pixel size is always 4 times the requested ratio. For the glyph, any ratio above 1 uses
  // the @2x variant scaled to that size, while the lonely picture is scaled up from its plain one.
  const Case cases[] = {
      {kGlyph, 1.0, {4, 4}, 0xFFFF0000u},    // the plain picture
      {kGlyph, 2.0, {8, 8}, 0xFF0000FFu},    // its @2x
      {kGlyph, 1.5, {6, 6}, 0xFF0000FFu},    // @2x brought down to 1.5
      {kGlyph, 3.0, {12, 12}, 0xFF0000FFu},  // the densest there is, brought up
      {kLonely, 2.0, {8, 8}, 0xFF00FF00u},   // no @2x: the plain one, enlarged
      {kLonely, 1.0, {4, 4}, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    const QPixmap p = ChromePixmap(c.path, c.dpr);
    EXPECT_EQ(p.size(), c.pixels) << c.path.toStdString() << " at " << c.dpr;
    EXPECT_EQ(p.devicePixelRatio(), c.dpr);
    EXPECT_EQ(Middle(p), c.colour) << c.path.toStdString() << " at " << c.dpr;
  }
  // A path with no picture yields a null pixmap.
  EXPECT_TRUE(ChromePixmap(QStringLiteral(":/chrome-test/missing.png"), 2.0).isNull());
}

TEST(ChromePictures, IconsPickTheDenseVariantOnDenseScreens) {
  const QIcon icon = ChromeIcon(kGlyph);
  EXPECT_EQ(Middle(icon.pixmap(QSize(4, 4), 1.0)), 0xFFFF0000u);
  const QPixmap dense = icon.pixmap(QSize(4, 4), 2.0);
  EXPECT_EQ(dense.size(), QSize(8, 8));
  EXPECT_EQ(Middle(dense), 0xFF0000FFu);
  // Without a dense variant the plain picture still serves.
  const QIcon lonely = ChromeIcon(kLonely);
  ASSERT_FALSE(lonely.isNull());
  EXPECT_EQ(Middle(lonely.pixmap(QSize(4, 4), 2.0)), 0xFF00FF00u);
  EXPECT_TRUE(ChromeIcon(QStringLiteral(":/chrome-test/missing.png")).isNull());
}

// The label is a child of the dialog, which owns and deletes it.
TEST(ChromePictures, ALabelHoldsItsPictureOnlyWhileShown) {
  QWidget dialog;
  auto* label = new TChromeLabel(kGlyph, &dialog);
  label->setGeometry(0, 0, 4, 4);
  dialog.show();
  ASSERT_FALSE(label->pixmap().isNull());
  dialog.hide();
  // Hiding drops the pixmap and showing the dialog again reloads it at the screen's ratio.
  EXPECT_TRUE(label->pixmap().isNull());
  dialog.show();
  ASSERT_FALSE(label->pixmap().isNull());
  EXPECT_EQ(Middle(label->pixmap()), 0xFFFF0000u);
  EXPECT_EQ(label->grab().toImage().pixel(2, 2) | 0xFF000000u, 0xFFFF0000u);
}

TEST(ChromePictures, TheGameChromeLoadsWithOrWithoutDenseVariants) {
  // Registers the game's resources so the :/toolbar, :/buttons and :/pictures paths resolve.
  InitAssets();
  for (const char* path : {":/toolbar/start.png", ":/buttons/ok.png", ":/pictures/splash.png"}) {
    const QString p = QString::fromLatin1(path);
    EXPECT_FALSE(ChromeIcon(p).isNull()) << path;
    const QPixmap one = ChromePixmap(p, 1.0), two = ChromePixmap(p, 2.0);
    ASSERT_FALSE(one.isNull()) << path;
    // At ratio 2 the pixmap has twice the pixels but the same device-independent size, with or
    // without a dense variant.
    EXPECT_EQ(two.size(), one.size() * 2) << path;
    EXPECT_EQ(two.deviceIndependentSize(), one.deviceIndependentSize()) << path;
  }
}

// The window icon: every size there is, each read when asked for; sizes in between come
// from the next larger picture.
TEST(ChromePictures, TheWindowIconOffersEachSizeAndReadsItWhenAsked) {
  InitAssets();
  // %1 is replaced by each size. Size 7 has no picture and is left out; asking for 40 gives a
  // picture of 40 taken from the 48 one, and 300 is capped at 256.
  const QIcon icon = SizedPictureIcon(QStringLiteral(":/icons/morvane-%1.png"), {16, 48, 7, 256});
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {48, 48}, {256, 256}}));  // no 7
  for (int side : {16, 40, 48, 256, 300}) {
    const QPixmap p = icon.pixmap(QSize(side, side));
    EXPECT_EQ(p.size(), QSize(std::min(side, 256), std::min(side, 256))) << side;
    EXPECT_EQ(qAlpha(p.toImage().pixel(p.width() / 2, p.height() / 2)), 255) << side;
  }
  // The format of the icon's pixmap is applied to the picture read directly so the two images
  // compare pixel for pixel.
  EXPECT_EQ(icon.pixmap(QSize(48, 48)).toImage(),
            ReadPicture(QStringLiteral(":/icons/morvane-48.png"))
                .convertToFormat(icon.pixmap(QSize(48, 48)).toImage().format()));
  EXPECT_TRUE(SizedPictureIcon(QStringLiteral(":/icons/missing-%1.png"), {16, 32}).isNull());
}

}  // namespace
}  // namespace morvane
