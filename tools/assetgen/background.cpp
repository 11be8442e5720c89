// The empty board: brick wall, black shafts and hand bar, the stone plaque and the title.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

std::uint32_t Hash(int x, int y, std::uint32_t salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ salt * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

double HashUnit(int x, int y, std::uint32_t salt) {
  return (Hash(x, y, salt) & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise, for the stone's mottling.
double ValueNoise(double x, double y, std::uint32_t salt) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = HashUnit(x0, y0, salt), b = HashUnit(x0 + 1, y0, salt);
  const double c = HashUnit(x0, y0 + 1, salt), d = HashUnit(x0 + 1, y0 + 1, salt);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

QRgb Scale(QRgb c, double f) {
  auto ch = [f](int v) { return std::clamp(static_cast<int>(v * f + 0.5), 0, 255); };
  return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

constexpr int kBrickW = 26;  // 24 brick + 2 mortar
constexpr int kRowH = 11;    // 9 brick + 2 mortar

// One pixel of the wall at board coordinates (x, y).
QRgb BrickPixel(int x, int y) {
  const int row = static_cast<int>(std::floor(y / static_cast<double>(kRowH)));
  const int yy = y - row * kRowH;
  const int shift = (row & 1) ? kBrickW / 2 : 0;
  const int col = static_cast<int>(std::floor((x + shift) / static_cast<double>(kBrickW)));
  const int xx = x + shift - col * kBrickW;
  const double grain = 0.94 + 0.12 * HashUnit(x, y, 7);
  if (yy >= 9 || xx >= 24) {
    // Mortar, darker right under a brick (its shadow, light from the top left).
    const double f = (yy == 9 && xx < 24) ? 0.72 : (xx == 24 && yy < 9 ? 0.8 : 1.0);
    return Scale(qRgb(84, 76, 70), f * grain);
  }
  const double tone = 0.86 + 0.22 * HashUnit(col, row, 11);
  const double warm = HashUnit(col, row, 13);
  QRgb base = qRgb(static_cast<int>(138 + 22 * warm), static_cast<int>(66 + 14 * warm), 48);
  double f = tone * grain;
  if (yy == 0) f *= 1.22;  // lit top edge
  if (xx == 0) f *= 1.12;  // lit left edge
  if (yy == 8) f *= 0.8;
  if (xx == 23) f *= 0.86;
  // A few darker spots make the bricks look fired rather than painted.
  if (HashUnit(x, y, 17) < 0.035) f *= 0.8;
  return Scale(base, f);
}

bool InHole(int x, int y) {
  if (y >= 16 && y <= 35 && x >= 45 && x <= 327) return true;
  if (y >= 36 && y <= 315) {
    for (int c = 0; c < 4; ++c) {
      if (x >= 45 + 76 * c && x <= 99 + 76 * c) return true;
    }
  }
  return false;
}

bool InDispatch(int x, int y) {
  return x >= 354 && x <= 473 && y >= 190 && y <= 309;
}

// Metal rim of width `width` around a region: dark on the sides facing the light (the recess
// wall in shadow), light on the others.
void DrawRim(QImage& img, const std::function<bool(int, int)>& inside, int width) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (inside(x, y)) continue;
      int d = 0;
      bool lowerRight = false;  // the region lies to the right or below: we are its top/left rim
      for (int k = 1; k <= width && d == 0; ++k) {
        for (int dy = -k; dy <= k && d == 0; ++dy) {
          for (int dx = -k; dx <= k; ++dx) {
            if (std::max(std::abs(dx), std::abs(dy)) != k) continue;
            if (inside(x + dx, y + dy)) {
              d = k;
              lowerRight = (dx > 0 || dy > 0) && !(dx < 0 || dy < 0);
              break;
            }
          }
        }
      }
      if (d == 0) continue;
      static const int dark[3] = {40, 92, 128};
      static const int light[3] = {188, 150, 128};
      const int v = lowerRight ? dark[d - 1] : light[d - 1];
      const double g = 0.96 + 0.08 * HashUnit(x, y, 23);
      img.setPixel(x, y, Scale(qRgb(v, v, v + 6), g));
    }
  }
}

void DrawPlaque(QImage& img) {
  const int x0 = 348, y0 = 20, x1 = 485, y1 = 115;
  // Its shadow on the wall first (light from the top left).
  for (int y = y0 + 3; y <= y1 + 3; ++y) {
    for (int x = x0 + 3; x <= x1 + 3; ++x) {
      if (x > x1 || y > y1) img.setPixel(x, y, Scale(img.pixel(x, y), 0.55));
    }
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double n = 0.55 * ValueNoise(x / 9.0, y / 7.0, 31) +
                       0.3 * ValueNoise(x / 3.0, y / 3.0, 37) + 0.15 * HashUnit(x, y, 41);
      double f = 0.9 + 0.18 * n;
      const int dtl = std::min(x - x0, y - y0), dbr = std::min(x1 - x, y1 - y);
      if (dtl < 2 && dtl <= dbr) {
        f *= dtl == 0 ? 1.45 : 1.22;
      } else if (dbr < 2) {
        f *= dbr == 0 ? 0.5 : 0.72;
      }
      img.setPixel(x, y, Scale(qRgb(112, 113, 120), f));
    }
  }
  // Four rivets hold the plaque to the wall.
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (QPointF c :
       {QPointF(353.5, 25.5), QPointF(480.5, 25.5), QPointF(353.5, 110.5), QPointF(480.5, 110.5)}) {
    QRadialGradient g(c + QPointF(-0.8, -0.8), 3.0);
    g.setColorAt(0, QColor(226, 226, 230));
    g.setColorAt(0.6, QColor(140, 140, 148));
    g.setColorAt(1, QColor(70, 70, 76));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 54));
    p.drawEllipse(c + QPointF(0.6, 0.6), 2.6, 2.6);
    p.setBrush(g);
    p.drawEllipse(c, 2.4, 2.4);
  }
}

void DrawFrame(QImage& img) {
  static const int tone[3] = {14, 34, 58};
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const int d = std::min(std::min(x, y), std::min(img.width() - 1 - x, img.height() - 1 - y));
      if (d < 3) img.setPixel(x, y, qRgb(tone[d], tone[d] - 2 * (d > 0), tone[d] - 4 * (d > 0)));
    }
  }
}

}  // namespace

QImage MakeBrick(int w, int h, int originX, int originY) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) img.setPixel(x, y, BrickPixel(originX + x, originY + y));
  }
  return img;
}

void DrawTitle(QPainter& p, const QPointF& baselineLeft, double pixelSize) {
  QPainterPath text = TextPath(kSerif, pixelSize, true, true, QStringLiteral("Morvane"));
  text.translate(baselineLeft);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double u = pixelSize / 36.0;
  // Drop shadow, down and to the right like every other shadow of the game.
  p.setPen(QPen(QColor(0, 0, 0, 150), 2.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawPath(text.translated(2.2 * u, 2.2 * u));
  const QRectF r = text.boundingRect();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, QColor(255, 244, 170));
  g.setColorAt(0.45, pal::kYellow);
  g.setColorAt(0.55, pal::kGold);
  g.setColorAt(1.0, QColor(178, 98, 24));
  p.setPen(QPen(QColor(70, 36, 12), 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(text);
  // A thin highlight along the upper edges of the letters.
  p.setPen(QPen(QColor(255, 255, 230, 150), 0.7 * u));
  p.setBrush(Qt::NoBrush);
  p.setClipPath(text.translated(0.9 * u, 0.9 * u)
                    .subtracted(text)
                    .translated(-0.9 * u, -0.9 * u)
                    .intersected(text));
  p.drawPath(text);
  p.restore();
}

QImage MakeBackground() {
  QImage img = MakeBrick(500, 333, 0, 0);
  DrawRim(img, InHole, 2);
  DrawRim(img, InDispatch, 3);
  for (int y = 0; y < 333; ++y) {
    for (int x = 0; x < 500; ++x) {
      if (InHole(x, y)) img.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  DrawPlaque(img);
  {
    QPainter p(&img);
    const QPainterPath probe = TextPath(kSerif, 38, true, true, QStringLiteral("Morvane"));
    const double width = probe.boundingRect().width();
    DrawTitle(p, QPointF(417 - width / 2 - probe.boundingRect().left(), 164), 38);
  }
  DrawFrame(img);
  return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace morvane::assetgen
