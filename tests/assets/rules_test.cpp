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

// Returns an empty string when the page cannot be opened, which callers assert against.
QString ReadPage(const char* lang) {
  QFile f(QString::fromStdString(test::AssetPath(std::string("rules/rules-") + lang + ".html")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList ImageLinks(const QString& html) {
  // Captures each img tag's double-quoted src; single-quoted or unquoted sources are not
  // collected.
  static const QRegularExpression img(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList links;
  for (auto it = img.globalMatch(html); it.hasNext();) links << it.next().captured(1);
  return links;
}

// Parameterised by language code; instantiated below for "de" and "en".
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
    // Links must be relative paths under images/, resolved against the rules folder.
    EXPECT_TRUE(link.startsWith(QStringLiteral("images/")));  // relative, beside the page
    EXPECT_FALSE(link.contains(QStringLiteral("..")));
    // A null QImage means the linked file is missing or unreadable.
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
  // Thirteen codes, two faces in columns 2 and 3; each cell is 55×20 at (55·column, 20·(code−50)),
  // so code 53 column 3 is at (165, 60). A column-3 miss is reported as the negated code.
  for (int code = 50; code <= 62; ++code) {
    for (int column : {2, 3}) {
      const QImage cell = sheet.copy(55 * column, 20 * (code - 50), 55, 20);
      bool found = false;
      // Exact pixel equality; both images are RGB32.
      for (const QImage& img : shown) found = found || img == cell;
      EXPECT_TRUE(found) << "code " << (column == 2 ? code : -code);
    }
  }
}

// A picture beside a sentence floats into it in a narrow window: in the special parcels' table
// every cell that shows pictures shows nothing else.
TEST_P(RulesPage, SpecialParcelPicturesKeepToTheirOwnCells) {
  const QString html = ReadPage(GetParam());
  // The innermost table that holds the first and the last special parcel.
  const qsizetype first = html.indexOf(QStringLiteral("special-50.png")),
                  last = html.indexOf(QStringLiteral("special-62b.png"));
  ASSERT_GE(first, 0);
  ASSERT_GT(last, first);
  static const QRegularExpression tableTag(QStringLiteral("<(/?)table"));
  qsizetype start = first, end = -1;
  // Each pass takes the next enclosing <table before start and finds its close by counting nesting
  // depth, widening until the table also contains the last picture.
  while (end < last) {
    start = html.lastIndexOf(QStringLiteral("<table"), start - 1);
    ASSERT_GE(start, 0);
    qsizetype depth = 0;
    for (auto it = tableTag.globalMatch(html, start); it.hasNext();) {
      const auto m = it.next();
      // An empty capture means an opening tag.
      depth += m.captured(1).isEmpty() ? 1 : -1;
      if (depth == 0) {
        end = m.capturedEnd();
        break;
      }
    }
  }
  const QString table = html.mid(start, end - start);
  // The tempered pattern refuses any other <td inside, so only innermost cells match.
  static const QRegularExpression innermostCell(
      QStringLiteral("<td[^>]*>((?:(?!<td|</td>).)*)</td>"),
      QRegularExpression::DotMatchesEverythingOption);
  // Strips tags, &nbsp; and whitespace; anything left over is visible text.
  static const QRegularExpression tags(QStringLiteral("<[^>]*>|&nbsp;|\\s"));
  int pictures = 0;
  for (auto it = innermostCell.globalMatch(table); it.hasNext();) {
    QString cell = it.next().captured(1);
    if (!cell.contains(QStringLiteral("<img"))) continue;
    pictures += static_cast<int>(cell.count(QStringLiteral("<img")));
    EXPECT_TRUE(cell.remove(tags).isEmpty()) << "text beside a picture: " << cell.toStdString();
  }
  // Thirteen special parcels times two faces.
  EXPECT_EQ(pictures, 26);  // thirteen special parcels in two faces
}

INSTANTIATE_TEST_SUITE_P(Languages, RulesPage, testing::Values("de", "en"));

TEST(Rules, PagesAreInTheirOwnLanguage) {
  const QString de = ReadPage("de"), en = ReadPage("en");
  EXPECT_TRUE(de.contains(QStringLiteral("Paket")));
  EXPECT_TRUE(de.contains(QStringLiteral("Stufe")));
  EXPECT_TRUE(en.contains(QStringLiteral("parcel")));
  EXPECT_TRUE(en.contains(QStringLiteral("level")));
  // Only the English page is checked for the German word.
  EXPECT_FALSE(en.contains(QStringLiteral("Paket")));
}

// Every key of the game, named as that language's keyboards label it.
TEST(Rules, PagesListTheKeys) {
  const QString de = ReadPage("de"), en = ReadPage("en");
  // Plain substring checks; the "<td>D</td>" forms require the key to stand alone in a table cell.
  for (const char* key : {"Pfeil links", "Pfeil rechts", "1, 2, 3, 4", "Leertaste", "Pfeil runter",
                          "Eingabetaste", "Enter", "Pfeil hoch", "<td>D</td>", "P, Pause",
                          "Strg+N", "Strg+H", "<td>M</td>", "<td>F1</td>", "Strg+Q", "F11",
                          "Esc"}) {
    EXPECT_TRUE(de.contains(QString::fromUtf8(key))) << key;
  }
  for (const char* key : {"Left, Right", "1, 2, 3, 4", "Space, Down", "Return, Enter, Up",
                          "<td>D</td>", "P, Pause", "Ctrl+N", "Ctrl+H", "<td>M</td>",
                          "<td>F1</td>", "Ctrl+Q", "F11, Escape"}) {
    EXPECT_TRUE(en.contains(QString::fromUtf8(key))) << key;
  }
  // Both pages must link to a "keys" anchor.
  EXPECT_TRUE(de.contains(QStringLiteral("href=\"#keys\"")));
  EXPECT_TRUE(en.contains(QStringLiteral("href=\"#keys\"")));
}

}  // namespace
}  // namespace morvane
