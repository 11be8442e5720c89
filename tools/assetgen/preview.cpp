// The board as the game would show it, and the preview composite for looking the art over.
#include <algorithm>
#include <cstdio>

#include "core/tables.h"
#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

enum class Op { Copy, And, Or };

// Copies a w by h block from src at (sx, sy) to dst at (dx, dy), pixel by pixel, skipping any
// target pixel outside dst; And and Or combine each colour channel bitwise with what is already
// there, and qRgb makes every written pixel opaque.
void Blit(QImage& dst, int dx, int dy, int w, int h, const QImage& src, int sx, int sy, Op op) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int tx = dx + x, ty = dy + y;
      if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height()) continue;
      const QRgb s = src.pixel(sx + x, sy + y), d = dst.pixel(tx, ty);
      QRgb out = s;
      if (op == Op::And) out = qRgb(qRed(s) & qRed(d), qGreen(s) & qGreen(d), qBlue(s) & qBlue(d));
      if (op == Op::Or) out = qRgb(qRed(s) | qRed(d), qGreen(s) | qGreen(d), qBlue(s) | qBlue(d));
      dst.setPixel(tx, ty, out);
    }
  }
}

// Maps a parcel code to a cell of the parcel sheet, column k and row r: 19 gives (1, 3), -54 gives
// (3, 4), 36 gives (4, 4), 56 gives (2, 6); 0 and any code outside the ranges fall on cell (0, 0).
void CellOf(int code, int& k, int& r) {
  if (code <= -50 && code >= -65) {
    k = 3, r = -code - 50;
  } else if (code >= 0 && code <= 31) {
    k = code / 16, r = code % 16;
  } else if (code >= 32 && code <= 40) {
    k = 4, r = code - 32;
  } else if (code >= 50 && code <= 65) {
    k = 2, r = code - 50;
  } else {
    k = 0, r = 0;
  }
}

void Parcel(QImage& board, const QImage& parcels, int x, int y, int code) {
  int k = 0, r = 0;
  CellOf(code, k, r);
  // Cells are 55 by 20 pixels, so code 19 is read from (55, 60).
  Blit(board, x, y, 55, 20, parcels, 55 * k, 20 * r, Op::Copy);
}

// Draws value right-aligned in seven 16-pixel slots from x 357: 1234 prints as "   1234", so the
// first three slots only get the background back.
void Number(QImage& board, const QImage& background, const QImage& digits, int value, int y) {
  char text[16];
  std::snprintf(text, sizeof text, "%7d", value);
  for (int i = 0; i < 7; ++i) {
    const int x = 357 + 16 * i;
    // The 19 by 28 patch covers both the 16 by 25 glyph and its shadow shifted by 3, so the old
    // number is fully erased before the new one is drawn.
    Blit(board, x, y, 19, 28, background, x, y, Op::Copy);
    if (text[i] >= '0' && text[i] <= '9') {
      const int d = text[i] - '0';
      // The shadow is the second glyph row of the digit sheet, ANDed in so it can only darken; the
      // glyph from the first row is then ORed on top and can only lighten.
      Blit(board, x + 3, y + 3, 16, 25, digits, 16 * d, 25, Op::And);
      Blit(board, x, y, 16, 25, digits, 16 * d, 0, Op::Or);
    }
  }
}

// y is the top of the text: drawText wants a baseline, hence the added ascent; the black copy at
// +3, +3 is drawn first so the white one lies over it.
void Caption(QImage& board, const QString& text, int x, int y) {
  QPainter p(&board);
  QFont f = Font(kSans, 11, true);
  f.setHintingPreference(QFont::PreferDefaultHinting);
  p.setFont(f);
  const int ascent = QFontMetrics(f).ascent();
  p.setPen(Qt::black);
  p.drawText(x + 3, y + 3 + ascent, text);
  p.setPen(Qt::white);
  p.drawText(x, y + ascent, text);
}

// The window's pictures as each device scale shows them (1x, 2x and 3x files side by side, at
// their own pixel size) and the icon at every size, on a light and a dark ground.
void WriteChromePreview(const std::string& dir, const std::string& assetsDir) {
  auto load = [&](const std::string& name) {
    QImage img(QString::fromStdString(assetsDir + "/" + name + ".png"));
    // Without this, "@2x" and "@3x" files would be drawn at a reduced logical size instead of
    // pixel for pixel.
    img.setDevicePixelRatio(1);  // Qt reads a scale from "@2x" names: show every pixel
    return img;
  };
  const int w = 1300, h = 1640;
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(qRgb(212, 208, 200));
  QPainter p(&out);
  int y = 10;
  // One band per scale: a row of toolbar and dialog buttons, then the three pictures, whose row
  // takes 150 pixels per scale step.
  for (int scale = 1; scale <= 3; ++scale) {
    const std::string suffix = scale == 1 ? "" : "@" + std::to_string(scale) + "x";
    int x = 10, rowH = 0;
    for (const char* name : {"toolbar/start", "toolbar/pause", "toolbar/sound", "toolbar/highscore",
                             "toolbar/exit", "toolbar/tongue", "toolbar/rules", "toolbar/info",
                             "toolbar/pelmora", "buttons/english", "buttons/german", "buttons/ok",
                             "buttons/cancel", "buttons/yes", "buttons/no", "buttons/tongue"}) {
      const QImage img = load(std::string(name) + suffix);
      p.drawImage(x, y, img);
      x += img.width() + 4 * scale;
      rowH = std::max(rowH, img.height());
    }
    y += rowH + 10;
    x = 10;
    for (const char* name : {"pictures/splash", "pictures/about", "pictures/highscore"}) {
      const QImage img = load(std::string(name) + suffix);
      p.drawImage(x, y, img);
      x += img.width() + 10;
    }
    y += 150 * scale + 10;
  }
  int x = 10;
  for (int s : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage icon = load("icons/morvane-" + std::to_string(s));
    // The dark ground spans both copies (2s + 16 tall) and the light square is painted over its
    // top, so at s = 16 the icon sits at y on light and at y + 24 on dark.
    p.fillRect(x - 4, y - 4, s + 8, 2 * s + 16, QColor(48, 48, 52));
    p.fillRect(x - 4, y - 4, s + 8, s + 8, QColor(240, 240, 240));
    p.drawImage(x, y, icon);
    p.drawImage(x, y + s + 8, icon);
    x += s + 16;
  }
  p.end();
  SavePng(out, dir + "/chrome.png", true);
}

}  // namespace

QImage MakeBoardMockup(const QImage& background, const QImage& parcels, const QImage& pictures,
                       const QImage& digits, bool german) {
  // Drawing goes to this copy; Number later reads the unchanged background to clear its digit
  // slots.
  QImage board = background.convertToFormat(QImage::Format_RGB32);
  // Columns bottom up, as a game in its fifth level might look.
  const int columns[4][12] = {
      {3, 19, 7, 50, 3, 56, 12, 0},
      {2, 2, 36, 35, -54, 33, 0},
      {58, 4, 20, 6, 32, 59, 34, 1, 1, 0},
      {5, -57, 60, 8, 61, 62, 0},
  };
  // Fifteen rows per column; entries past the listed codes and rows past 12 are 0. Row j lies at y
  // 316 - 20j, so j = 1 is at 296 and j = 15 at 16, and column c starts at x 45 + 76c.
  for (int c = 0; c < 4; ++c) {
    for (int j = 1; j <= 15; ++j) {
      const int code = j <= 12 ? columns[c][j - 1] : 0;
      Parcel(board, parcels, 45 + 76 * c, 316 - 20 * j, code);
    }
  }
  // The player carries a parcel above column 2.
  Parcel(board, parcels, 45 + 76 * 2, 16, 1);
  Number(board, background, digits, 1234, 80);
  Number(board, background, digits, 5, 42);
  Caption(board, german ? QStringLiteral("Stufe:") : QStringLiteral("Level:"), 357, 28);
  Caption(board, german ? QStringLiteral("Punkte:") : QStringLiteral("Score:"), 357, 66);
  // Picture 3, half of its tiles uncovered.
  const int pic = 3, x0 = 120 * (pic % 10), y0 = 240 * (pic / 10);
  // The panel starts as the lower half; chosen 15-pixel tiles are then copied from the upper half
  // at the same place.
  QImage panel = pictures.copy(x0, y0 + 120, 120, 120);
  int k = 0;
  for (int row = 0; row < 8; ++row) {
    // Each of the 8 tile rows has a run of tiles from first; k numbers the tiles across all rows.
    const ShapeRun run = ShapeTable[pic][row];
    for (int c = run.first; c < run.first + run.count; ++c, ++k) {
      // For k from 0 to 10, k * 7 % 11 is below 5 for k = 0, 2, 5, 8, 10, so 6 of every 11 tiles
      // are uncovered.
      if ((k * 7) % 11 < 5) continue;  // an even scatter of uncovered tiles
      QPainter p(&panel);
      p.drawImage(QPoint(15 * c, 15 * row), pictures, QRect(x0 + 15 * c, y0 + 15 * row, 15, 15));
    }
  }
  Blit(board, 354, 190, 120, 120, panel, 0, 0, Op::Copy);
  return board;
}

void WritePreview(const std::string& dir, const std::string& assetsDir, const QImage& background,
                  const QImage& parcels, const QImage& pictures, const QImage& digits) {
  EnsureDir(dir);
  const QImage board = MakeBoardMockup(background, parcels, pictures, digits, false);
  // Layout: the board and the parcel sheet twice enlarged, then the picture sheet, then the
  // digits, the background and the small pictures, all at their own size.
  const int w = 10 + 1000 + 10 + 550 + 10, h = 10 + 666 + 10 + 720 + 10 + 150 + 10;
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(qRgb(60, 60, 64));
  QPainter p(&out);
  auto twice = [](const QImage& img) {
    return img.scaled(img.width() * 2, img.height() * 2, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
  };
  p.drawImage(10, 10, twice(board));
  p.drawImage(1020, 10, twice(parcels));
  p.drawImage(10, 686, pictures);
  const int y3 = 686 + 720 + 10;
  p.drawImage(10, y3, digits);
  p.drawImage(180, y3,
              background.scaled(225, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  // Starts past the shrunk background, which ends at 180 + 225.
  int x = 420;
  for (const char* name : {"pictures/splash", "pictures/about", "pictures/highscore",
                           "icons/morvane-128", "icons/morvane-48", "icons/morvane-16"}) {
    const QImage img(QString::fromStdString(assetsDir + "/" + name + ".png"));
    p.drawImage(x, y3, img);
    x += img.width() + 10;
  }
  // Toolbar and dialog buttons share this start, doubled, at y3 and y3 + 60.
  int tx = x;
  for (const char* name :
       {"start", "pause", "sound", "highscore", "exit", "tongue", "rules", "info", "pelmora"}) {
    const QImage img(QString::fromStdString(assetsDir + "/toolbar/" + name + ".png"));
    p.drawImage(tx, y3, twice(img));
    tx += img.width() * 2 + 6;
  }
  tx = x;
  for (const char* name : {"english", "german", "ok", "cancel", "yes", "no", "tongue"}) {
    const QImage img(QString::fromStdString(assetsDir + "/buttons/" + name + ".png"));
    p.drawImage(tx, y3 + 60, twice(img));
    tx += img.width() * 2 + 6;
  }
  p.end();
  SavePng(out, dir + "/preview.png", true);
  SavePng(board, dir + "/board.png", true);
  SavePng(parcels.scaled(parcels.width() * 3, parcels.height() * 3, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation),
          dir + "/parcels-3x.png", true);
  // Board scaled to exactly 1000 by 666, the same size as its enlarged copy in the composite.
  SavePng(board.scaled(1000, 666, Qt::IgnoreAspectRatio, Qt::FastTransformation),
          dir + "/board-2x.png", true);
  WriteChromePreview(dir, assetsDir);
}

}  // namespace morvane::assetgen
