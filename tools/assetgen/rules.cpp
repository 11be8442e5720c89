// The rules pages: HTML templates with image markers, and the images cut from the sheets.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

// Maps a cell code to one 55×20 cell of the parcels sheet, at column k and row r. Codes up to -50
// take column 3, row -code-50, so -53 gives column 3, row 3. Codes up to 31 fill columns 0 and 1
// in order, so 21 gives column 1, row 5. Codes 32 to 40 take column 4, row code-32. Larger codes
// take column 2, row code-50, so 55 gives column 2, row 5.
QImage CellImage(const QImage& parcels, int code) {
  int k = 0, r = 0;
  if (code <= -50) {
    k = 3, r = -code - 50;
  } else if (code <= 31) {
    k = code / 16, r = code % 16;
  } else if (code <= 40) {
    k = 4, r = code - 32;
  } else {
    k = 2, r = code - 50;
  }
  return parcels.copy(55 * k, 20 * r, 55, 20);
}

// A column piece: codes listed from the top down, on the black shaft.
QImage Stack(const QImage& parcels, std::initializer_list<int> codes) {
  // The image is 20 pixels tall per code and has no alpha channel. The cells are drawn one after
  // another from y = 0, so the first code ends up on top.
  QImage img(55, 20 * static_cast<int>(codes.size()), QImage::Format_RGB32);
  QPainter p(&img);
  int y = 0;
  for (int c : codes) {
    p.drawImage(0, y, CellImage(parcels, c));
    y += 20;
  }
  return img;
}

// Converts each UTF-16 unit at or above 128 to a numeric character reference, so ü (252) becomes
// "&#252;". ASCII passes through unchanged.
std::string Entities(const QString& text) {
  // Plain ASCII on disk: every viewer shows the umlauts whatever it guesses the encoding to be.
  std::string out;
  for (const QChar ch : text) {
    if (ch.unicode() < 128) {
      out += static_cast<char>(ch.unicode());
    } else {
      out += "&#" + std::to_string(ch.unicode()) + ";";
    }
  }
  return out;
}

}  // namespace

// Cuts every image a template might name, fills both language templates, and then saves only the
// images the templates used.
void WriteRules(const std::string& dir, const QImage& background, const QImage& parcels,
                const QImage& pictures, const QImage& digits) {
  const std::string rules = dir + "/rules", images = rules + "/images";
  EnsureDir(images);
  // Start from an empty folder so no image of an earlier version lingers.
  QDir old(QString::fromStdString(images));
  for (const QString& name : old.entryList({QStringLiteral("*.png")}, QDir::Files))
    old.remove(name);
  std::map<std::string, QImage> cut;
  // Each special code also gets a "b" variant from column 3. For example, 53 is cut from column 2,
  // row 3, and "special-53b" from column 3, row 3.
  for (int code = 50; code <= 62; ++code) {
    cut["special-" + std::to_string(code)] = CellImage(parcels, code);
    cut["special-" + std::to_string(code) + "b"] = CellImage(parcels, -code);
  }
  for (int code = 1; code <= 31; ++code)
    cut["kind-" + std::to_string(code)] = CellImage(parcels, code);
  cut["word-32"] = CellImage(parcels, 32);
  cut["word-33"] = CellImage(parcels, 33);
  cut["word-34"] = CellImage(parcels, 34);
  cut["triple"] = Stack(parcels, {5, 5, 5, 2});
  cut["lookalike"] = Stack(parcels, {21, 5, 5});
  cut["trio"] = Stack(parcels, {33, 32, 34, 7});
  cut["pair"] = Stack(parcels, {35, 36, 3});
  cut["pair-wrong"] = Stack(parcels, {36, 35, 3});
  // Picture 3 has a large shape: it shows the uncovering well.
  const int x0 = 360, y0 = 0;
  cut["picture-covered"] = pictures.copy(x0, y0, 120, 120);
  cut["picture-uncovered"] = pictures.copy(x0, y0 + 120, 120, 120);
  // Starts from the uncovered picture and paints covered 15×15 tiles back over it, on an 8×8 grid
  // that spans the 120-pixel picture. The fixed seed makes the image the same on every run.
  QImage half = pictures.copy(x0, y0 + 120, 120, 120);
  {
    QPainter p(&half);
    // Half of the tiles still covered, scattered as a game uncovers them.
    Rng rng(0x4A1Full);
    for (int t = 0; t < 64; ++t)
      if (rng.Unit() < 0.5)
        p.drawImage(QPoint(15 * (t % 8), 15 * (t / 8)), pictures,
                    QRect(x0 + 15 * (t % 8), y0 + 15 * (t / 8), 15, 15));
  }
  cut["picture-half"] = half;
  cut["board-en"] = MakeBoardMockup(background, parcels, pictures, digits, false);
  cut["board-de"] = MakeBoardMockup(background, parcels, pictures, digits, true);
  // These icons must already exist under dir/toolbar, or the run stops. Only the left 16×16 of the
  // sound picture is kept.
  for (const char* name :
       {"start", "pause", "sound", "highscore", "exit", "tongue", "rules", "info", "pelmora"}) {
    QImage icon(QString::fromStdString(dir + "/toolbar/" + name + ".png"));
    if (icon.isNull()) {
      std::fprintf(stderr, "assetgen: toolbar picture %s is missing\n", name);
      std::exit(1);
    }
    if (std::string(name) == "sound") icon = icon.copy(0, 0, 16, 16);
    cut[std::string("tool-") + name] = icon;
  }
  // Holds every name any template referenced. Only these names are written to disk at the end.
  std::map<std::string, bool> used;

  // Templates: {{name}} becomes the image with its size and a text for screen readers.
  for (const char* lang : {"de", "en"}) {
    const QString source =
        QStringLiteral(MORVANE_ASSETGEN_DIR "/rules-%1.html.in").arg(QLatin1String(lang));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "assetgen: cannot read %s\n", source.toLocal8Bit().constData());
      std::exit(1);
    }
    QString html = QString::fromUtf8(in.readAll());
    // Matches {{name}} or {{name|alt text}}, where the name uses lowercase letters, digits and
    // hyphens. For example, {{triple|Three parcels}} becomes an img of triple.png, 55 wide and 80
    // high (four 20-pixel cells), with alt "Three parcels". Without the bar, the alt text is
    // empty.
    static const QRegularExpression marker(
        QStringLiteral("\\{\\{([a-z0-9-]+)(?:\\|([^}]*))?\\}\\}"));
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(html);
    while (it.hasNext()) {
      const auto m = it.next();
      // Copies the template text between the previous marker and this one, unchanged.
      out += html.mid(last, m.capturedStart() - last);
      const std::string name = m.captured(1).toStdString();
      const auto found = cut.find(name);
      used[name] = true;
      if (found == cut.end()) {
        std::fprintf(stderr, "assetgen: %s names an unknown image %s\n",
                     source.toLocal8Bit().constData(), name.c_str());
        std::exit(1);
      }
      out += QStringLiteral("<img src=\"images/%1.png\" width=\"%2\" height=\"%3\" alt=\"%4\">")
                 .arg(QString::fromStdString(name))
                 .arg(found->second.width())
                 .arg(found->second.height())
                 .arg(m.captured(2));
      last = m.capturedEnd();
    }
    // Copies whatever follows the last marker, or the whole template if it has none.
    out += html.mid(last);
    const std::string path = rules + "/rules-" + lang + ".html";
    QFile file(QString::fromStdString(path));
    // Converted to ASCII with character references before writing. A short write counts as a
    // failure, just like a failed open.
    const std::string bytes = Entities(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      std::exit(1);
    }
  }
  for (const auto& [name, img] : cut) {
    if (used.count(name)) SavePng(img, images + "/" + name + ".png", !img.hasAlphaChannel());
  }
}

}  // namespace morvane::assetgen
