// The rules pages: both languages, only images that exist, every special parcel shown.
#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <vector>

#include "tests/assets/asset_files.h"

namespace morvane {
namespace {

QString ReadPage(const char* lang) {
  QFile f(QString::fromStdString(test::AssetPath(std::string("rules/rules-") + lang + ".html")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList ImageLinks(const QString& html) {
  static const QRegularExpression img(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList links;
  for (auto it = img.globalMatch(html); it.hasNext();) links << it.next().captured(1);
  return links;
}

class RulesPage : public testing::TestWithParam<const char*> {};

TEST_P(RulesPage, IsPlainHtmlLinkingOnlyExistingImages) {
  const QString html = ReadPage(GetParam());
  ASSERT_FALSE(html.isEmpty());
  EXPECT_TRUE(html.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(QStringLiteral("</html>"), Qt::CaseInsensitive));
  EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
  const QStringList links = ImageLinks(html);
  ASSERT_GT(links.size(), 20);
  const QDir rules(QString::fromStdString(test::AssetPath("rules")));
  for (const QString& link : links) {
    SCOPED_TRACE(link.toStdString());
    EXPECT_TRUE(link.startsWith(QStringLiteral("images/")));  // relative, beside the page
    EXPECT_FALSE(link.contains(QStringLiteral("..")));
    EXPECT_FALSE(QImage(rules.filePath(link)).isNull());
  }
}

TEST_P(RulesPage, ShowsEverySpecialParcelInBothFaces) {
  const QDir rules(QString::fromStdString(test::AssetPath("rules")));
  std::vector<QImage> shown;
  for (const QString& link : ImageLinks(ReadPage(GetParam()))) {
    shown.push_back(QImage(rules.filePath(link)).convertToFormat(QImage::Format_RGB32));
  }
  const QImage sheet = test::LoadSheet("parcels");
  for (int code = 50; code <= 62; ++code) {
    for (int column : {2, 3}) {
      const QImage cell = sheet.copy(55 * column, 20 * (code - 50), 55, 20);
      bool found = false;
      for (const QImage& img : shown) found = found || img == cell;
      EXPECT_TRUE(found) << "code " << (column == 2 ? code : -code);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, RulesPage, testing::Values("de", "en"));

TEST(Rules, PagesAreInTheirOwnLanguage) {
  const QString de = ReadPage("de"), en = ReadPage("en");
  EXPECT_TRUE(de.contains(QStringLiteral("Paket")));
  EXPECT_TRUE(de.contains(QStringLiteral("Stufe")));
  EXPECT_TRUE(en.contains(QStringLiteral("parcel")));
  EXPECT_TRUE(en.contains(QStringLiteral("level")));
  EXPECT_FALSE(en.contains(QStringLiteral("Paket")));
}

}  // namespace
}  // namespace morvane
