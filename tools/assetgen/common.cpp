/*
 * Shared helpers for the asset generator: colour arithmetic, a renderer that draws at a multiple
 * of the target size and box-filters back down, font registration and construction, scalable text
 * outlines, and folder creation and PNG saving that exit on failure. LoadFonts registers the font
 * files for the families kSans, kSerif and kDejaVu, so it belongs before any Font or TextPath
 * call. Each failure path here prints to stderr and ends the process with status 1 instead of
 * returning an error.
 */
#include <QtCore/QDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {

const char* const kSans = "Liberation Sans";
const char* const kSerif = "Liberation Serif";
const char* const kDejaVu = "DejaVu Sans";

// Linear blend per channel, alpha included, rounded to nearest: t = 0 gives a, t = 1 gives b, and
// mixing 0 with 255 at t = 0.5 gives 128.
QColor Mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                lerp(a.alpha(), b.alpha()));
}

// Factors up to 1 darken by scaling red, green and blue and keep alpha (0.5 turns 200 into 100);
// above 1 the colour is mixed towards white by factor - 1, reaching full white at 2, so 1.5 turns
// 200 into 228.
QColor Shade(const QColor& c, double factor) {
  if (factor <= 1.0) {
    return QColor(static_cast<int>(c.red() * factor + 0.5),
                  static_cast<int>(c.green() * factor + 0.5),
                  static_cast<int>(c.blue() * factor + 0.5), c.alpha());
  }
  return Mix(c, QColor(255, 255, 255, c.alpha()), std::min(1.0, factor - 1.0));
}

QRgb Opaque(const QColor& c) {
  return qRgb(c.red(), c.green(), c.blue());
}

QImage Supersample(int w, int h, const QColor& background,
                   const std::function<void(QPainter&)>& draw, int scale) {
  // Drawing happens at scale times each side, in premultiplied format; scale must be positive,
  // since n below divides by it.
  QImage big(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
  big.fill(background);
  {
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(scale, scale);
    draw(p);
  }
  // Plain box filter: every output pixel is the mean of its scale x scale block.
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  // Adding n / 2 before dividing rounds to nearest: with scale 4, n = 16 and a channel sum of 2040
  // gives 128. The stored premultiplied values are averaged as they are.
  const int n = scale * scale;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < scale; ++dy) {
        const QRgb* row = reinterpret_cast<const QRgb*>(big.constScanLine(y * scale + dy));
        for (int dx = 0; dx < scale; ++dx) {
          const QRgb v = row[x * scale + dx];
          r += qRed(v);
          g += qGreen(v);
          b += qBlue(v);
          a += qAlpha(v);
        }
      }
      out.setPixel(x, y, qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n));
    }
  }
  return out;
}

void LoadFonts() {
  static const char* const files[] = {
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  // A file that fails to register stops the program at once, so a run either has all six fonts or
  // does not go on.
  for (const char* file : files) {
    if (QFontDatabase::addApplicationFont(QString::fromUtf8(file)) < 0) {
      std::fprintf(stderr,
                   "assetgen: cannot load the font %s (install fonts-liberation2 and "
                   "fonts-dejavu-core)\n",
                   file);
      std::exit(1);
    }
  }
}

QFont Font(const char* family, double pixelSize, bool bold, bool italic) {
  QFont f(QString::fromUtf8(family));
  // The pixel size is rounded to a whole number, so 4.6 becomes 5; TextPath avoids this rounding.
  f.setPixelSize(static_cast<int>(pixelSize + 0.5));
  f.setBold(bold);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setKerning(true);
  return f;
}

QPainterPath TextPath(const char* family, double pixelSize, bool bold, bool italic,
                      const QString& text) {
  // Outlines taken at a large size and scaled, so fractional sizes stay exact.
  QPainterPath path;
  // The baseline lies at y = 0, so most of the outline sits above it; the scale then shrinks it
  // exactly, e.g. a 4.6 request is scaled by 0.046.
  path.addText(0, 0, Font(family, 100, bold, italic), text);
  QTransform t;
  t.scale(pixelSize / 100.0, pixelSize / 100.0);
  return t.map(path);
}

void EnsureDir(const std::string& path) {
  // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
  if (!QDir().mkpath(QString::fromStdString(path))) {
    std::fprintf(stderr, "assetgen: cannot create the folder %s\n", path.c_str());
    std::exit(1);
  }
}

void SavePng(const QImage& image, const std::string& path, bool opaque) {
  // Opaque pictures lose alpha by going to 24-bit RGB; the others are converted to straight,
  // non-premultiplied ARGB before writing.
  const QImage out = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_ARGB32);
  QImageWriter writer(QString::fromStdString(path), "png");
  writer.setCompression(9);
  if (!writer.write(out)) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(),
                 writer.errorString().toLocal8Bit().constData());
    std::exit(1);
  }
}

}  // namespace morvane::assetgen
