// ParcelSheet: 5 x 16 cells of 55 x 20, and the seven vanish masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

// The inset is the patterned area inside a cell: 3 + 49 + 3 = 55 wide and 3 + 14 + 3 = 20 high, so
// it leaves exactly the three-pixel border that DrawFrame paints.
constexpr int kInX = 3, kInY = 3, kInW = 49, kInH = 14;
constexpr double kPi = 3.14159265358979323846;

using Pattern = std::function<QColor(double u, double v)>;

// Averages 4 x 4 samples per pixel so curved patterns get smooth edges.
QImage PatternInset(const Pattern& f, int w = kInW, int h = kInH) {
  // Takes 16 samples per pixel at the centres of a 4 x 4 grid, from x + 0.125 to x + 0.875. Their
  // sum is rounded to the nearest integer by adding 8 before dividing by 16. For example, 8
  // samples of 255 and 8 of 0 give (2040 + 8) / 16 = 128.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const QColor c = f(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
          r += c.red();
          g += c.green();
          b += c.blue();
        }
      }
      img.setPixel(x, y, qRgb((r + 8) / 16, (g + 8) / 16, (b + 8) / 16));
    }
  }
  return img;
}

// Light from the top left: the wrapping bulges a little, brighter above than below.
void Pillow(QImage& inset) {
  const int w = inset.width(), h = inset.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Brightness factor: 1.10 at the top left, falling to 1.10 - 0.20 - 0.05 = 0.85 at the
      // bottom right. A channel of 200 becomes 220 at the top and 170 at the bottom. Values above
      // 255 are clamped, so 240 at the top left stays at 255.
      const double f = 1.10 - 0.20 * y / (h - 1.0) - 0.05 * x / (w - 1.0);
      const QRgb c = inset.pixel(x, y);
      auto ch = [f](int v) { return std::clamp(static_cast<int>(v * f + 0.5), 0, 255); };
      inset.setPixel(x, y, qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c))));
    }
  }
}

// The grey bevelled frame of a parcel w x h (rounded by black corner pixels).
void DrawFrame(QImage& img, int ox, int oy, int w, int h, bool top = true, bool bottom = true) {
  // Grey levels indexed by distance from the edge (0, 1, 2): light for the top and left bevel,
  // dark for the bottom and right.
  static const int tl[3] = {236, 204, 92};
  static const int br[3] = {66, 112, 214};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A distance of 99 stops a disabled edge from ever being the nearest one. The frame then
      // runs straight through that side, which lets frames be stacked without a bevel between
      // them.
      const int dTop = top ? y : 99, dBottom = bottom ? h - 1 - y : 99;
      const int dLeft = x, dRight = w - 1 - x;
      const int dtl = std::min(dTop, dLeft), dbr = std::min(dBottom, dRight);
      const int d = std::min(dtl, dbr);
      // Pixels three or more in from every edge are the inset and keep what Cell drew there.
      if (d >= 3) continue;
      int v;
      // Decides which bevel owns a pixel. Where the top-left and bottom-right distances tie, near
      // the top-right and bottom-left corners, the smaller sum of distances to each pair of edges
      // wins. On a 55 x 20 cell, (53, 1) ties at d = 1 and turns dark because 54 > 19. Its mirror,
      // (1, 18), turns light because 19 <= 54.
      if (dtl == d &&
          (dbr > d || dTop + dLeft <= dBottom + dRight || (dLeft == d && dBottom > d))) {
        v = tl[d];
      } else {
        v = br[d];
      }
      // The extra +4 on blue gives the grey a slight cool tint.
      img.setPixel(ox + x, oy + y, qRgb(v, v, v + 4));
    }
  }
  // Blacking out the outermost corner pixels of each drawn edge makes the frame look rounded.
  auto black = [&](int x, int y) { img.setPixel(ox + x, oy + y, qRgb(0, 0, 0)); };
  if (top) {
    black(0, 0);
    black(w - 1, 0);
  }
  if (bottom) {
    black(0, h - 1);
    black(w - 1, h - 1);
  }
}

// Builds one finished cell: black background, the shaded inset at (3, 3), then the frame. The
// frame goes last so it covers whatever lies in the three-pixel border.
QImage Cell(const QImage& inset) {
  QImage cell(kCellW, kCellH, QImage::Format_RGB32);
  cell.fill(qRgb(0, 0, 0));
  // Pillow reads and writes RGB32 pixels, so it works on a converted copy and the caller's inset
  // is left as it is.
  QImage shaded = inset.convertToFormat(QImage::Format_RGB32);
  Pillow(shaded);
  QPainter p(&cell);
  p.drawImage(kInX, kInY, shaded);
  p.end();
  DrawFrame(cell, 0, 0, kCellW, kCellH);
  return cell;
}

QImage Solid(const QColor& c) {
  QImage img(kInW, kInH, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Wraps the hue into [0, 1) so callers can pass any real number. In Smear, w ranges over about
// [-1.6, 1.6], giving hues from 0.08 - 0.672 = -0.592 (wrapped to 0.408) up to 0.752.
QColor Hue(double h, double s, double v) {
  h -= std::floor(h);
  return QColor::fromHsvF(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
}

// Floored modulo that is never negative, unlike %. For example, Mod(-1.2, 3): the floor is -2, -2
// % 3 = -2, and (-2 + 3) % 3 = 1.
int Mod(double a, int n) {
  return ((static_cast<int>(std::floor(a)) % n) + n) % n;
}

// ---- the thirty ordinary wrappings: [0] is code 1 ... [14] code 15, [15] code 17 ... [29]
// code 31.

// Whole words, staggered like a printed label; the look-alike is the same label upside down.
QImage Lettering(const QColor& paper, const QColor& ink, bool upsideDown) {
  // Draws POST twice: at the left of the upper row and flush right on the lower row. Each row's
  // remaining width holds two address lines, the second 6 pixels shorter. Mirroring on both axes
  // turns the whole label by 180 degrees.
  QImage img = Supersample(kInW, kInH, paper, [&](QPainter& p) {
    const QPainterPath word = TextPath(kSans, 8.6, true, false, QStringLiteral("POST"));
    const double w = word.boundingRect().width();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Subtracting the path's left bound puts the ink itself, not the glyph origin, at x = 2.
    p.drawPath(word.translated(2.0 - word.boundingRect().left(), 6.6));
    p.drawPath(word.translated(kInW - 2.0 - w - word.boundingRect().left(), 13.6));
    // Address lines fill the free half of each row.
    p.drawRect(QRectF(w + 6, 2, kInW - w - 9, 1));
    p.drawRect(QRectF(w + 6, 5, kInW - w - 15, 1));
    p.drawRect(QRectF(3, 9, kInW - w - 9, 1));
    p.drawRect(QRectF(3, 12, kInW - w - 15, 1));
  });
  return upsideDown ? img.mirrored(true, true) : img;
}

// A smooth field of hues from two nested sines. The look-alike samples the same field with u
// reflected about the inset width, so it is the left-right mirror image.
QImage Smear(bool mirrored) {
  return PatternInset([mirrored](double u, double v) {
    if (mirrored) u = kInW - u;
    const double w = std::sin(u * 0.19 + 1.7 * std::sin(v * 0.45 + u * 0.07)) +
                     0.6 * std::sin(v * 0.31 - u * 0.11);
    return Hue(0.08 + 0.42 * w, 0.78, 0.94);
  });
}

// Patterns are paired: code k (1..15) and k + 16 are look-alikes that use the same colours but
// differ in scale, order, direction or shape. Any other code reports an error and ends the program
// with status 1.
QImage Ordinary(int k) {
  using namespace pal;
  switch (k) {
    case 1:
      // Diagonal bands 3.5 wide; code 17 uses bands 5 wide and starts on the other colour.
      return PatternInset([](double u, double v) { return Mod((u + v) / 3.5, 2) ? kWhite : kRed; });
    case 17:
      return PatternInset([](double u, double v) { return Mod((u + v) / 5.0, 2) ? kRed : kWhite; });
    case 2:
      return PatternInset([](double u, double) {
        const QColor c[3] = {kRed, kBlue, kGreen};
        // Vertical stripes 4 pixels wide; code 18 swaps the order of blue and green.
        return c[Mod(u / 4.0, 3)];
      });
    case 18:
      return PatternInset([](double u, double) {
        const QColor c[3] = {kRed, kGreen, kBlue};
        return c[Mod(u / 4.0, 3)];
      });
    case 3:
    case 19: {
      const QColor bg = k == 3 ? kMagenta : kBlue, band = k == 3 ? kBlue : kMagenta;
      return PatternInset([bg, band](double u, double v) {
        // The cross covers about half the wrapping: swapped, the overall colour stays.
        return (std::abs(u - 24.5) < 4.5 || std::abs(v - 7.0) < 3.0) ? band : bg;
      });
    }
    case 4:
    case 20: {
      // Diagonal crosses, and upright ones on the look-alike: the same colours in the same grid.
      const bool upright = k == 20;
      return PatternInset([upright](double u, double v) {
        // Both axes repeat every 7 pixels, centred in [-3.5, 3.5). The +100.5 keeps fmod's
        // argument positive, because fmod keeps the sign of its first operand.
        const double x = std::fmod(u + 1.5, 7.0) - 3.5, y = std::fmod(v + 100.5, 7.0) - 3.5;
        const bool cross =
            upright ? ((std::abs(x) < 0.8 && std::abs(y) < 2.7) || (std::abs(y) < 0.8 && std::abs(x) < 2.7))
                    : ((std::abs(x - y) < 0.9 || std::abs(x + y) < 0.9) && std::abs(x) < 2.6);
        return cross ? kBlue : kYellow;
      });
    }
    case 5:
    case 21: {
      const QColor a = k == 5 ? kRed : kGreen, b = k == 5 ? kGreen : kRed;
      // Four quadrants split at the inset centre. Colour a takes the top-left and bottom-right
      // quadrants.
      return PatternInset([a, b](double u, double v) { return ((u < 24.5) == (v < 7.0)) ? a : b; });
    }
    case 6:
      return PatternInset(
          [](double u, double v) { return Mod(u / 7.0, 2) == Mod(v / 7.0, 2) ? kYellow : kCyan; });
    case 22:
      return PatternInset([](double u, double v) {
        return Mod(u / 9.0, 2) == Mod((v + 2) / 9.0, 2) ? kCyan : kYellow;
      });
    case 7:
      // Black and white stripes 2 wide; code 23 uses stripes 3 wide.
      return PatternInset([](double u, double) { return Mod(u / 2.0, 2) ? kWhite : kBlack; });
    case 23:
      return PatternInset([](double u, double) { return Mod(u / 3.0, 2) ? kWhite : kBlack; });
    case 8:
      return PatternInset(
          [](double u, double v) { return Mod(u / 2.0, 2) == Mod(v / 2.0, 2) ? kWhite : kBlack; });
    case 24:
      return PatternInset(
          [](double u, double v) { return Mod(u / 3.5, 2) == Mod(v / 3.5, 2) ? kWhite : kBlack; });
    case 9:
      return Lettering(QColor(198, 198, 202), QColor(46, 48, 60), false);
    case 25:
      return Lettering(QColor(198, 198, 202), QColor(46, 48, 60), true);
    case 10:
    case 26: {
      const double dir = k == 10 ? 1 : -1;
      return PatternInset([dir](double u, double v) {
        const int g[3] = {118, 168, 212};
        // Three greys in diagonal bands 5 wide. dir flips the slope between the pair. The +40 only
        // moves the phase, since Mod already handles negative values.
        const int i = Mod((u + dir * v * 1.0 + 40) / 5.0, 3);
        return QColor(g[i], g[i], g[i] + 4);
      });
    }
    case 11:
    case 27: {
      // Coarser dots on the look-alike, covering the same share of the wrapping.
      const double pitch = k == 11 ? 6.0 : 8.0, rad = k == 11 ? 1.6 : 2.13;
      return PatternInset([pitch, rad](double u, double v) {
        // Only the parity of the row is used: odd rows shift half a pitch, so the dots stagger.
        const int row = Mod(v / (pitch * 0.6), 1000);
        const double x = std::fmod(u + (row % 2) * pitch / 2 + pitch, pitch) - pitch / 2;
        // Vertical offset from the centre of the current row, which is 0.6 pitch high.
        const double y = std::fmod(v + pitch * 0.3, pitch * 0.6) - pitch * 0.3;
        return (x * x + y * y < rad * rad) ? kYellow : kGreenDark;
      });
    }
    case 12:
    case 28: {
      // Swapped colours alone would be the same rings moved outwards: the look-alike's are wider.
      const QColor a = k == 12 ? kRed : kBlue, b = k == 12 ? kBlue : kRed;
      const double width = k == 12 ? 3.0 : 4.5;
      return PatternInset([a, b, width](double u, double v) {
        // Scaling v by 1.6 squashes the rings into ellipses wider than tall, centred on the inset.
        const double r = std::hypot(u - 24.5, (v - 7.0) * 1.6);
        return Mod(r / width, 2) ? b : a;
      });
    }
    case 13:
    case 29: {
      // One row's colours trade places and the squares grow: no shift turns one into the other.
      const double size = k == 13 ? 5.0 : 6.0;
      const std::array<QColor, 4> c = k == 13 ? std::array<QColor, 4>{kRed, kYellow, kGreen, kBlue}
                                              : std::array<QColor, 4>{kYellow, kRed, kGreen, kBlue};
      return PatternInset(
          [c, size](double u, double v) { return c[Mod(u / size, 2) + 2 * Mod((v + 0.5) / size, 2)]; });
    }
    case 14:
    case 30: {
      const std::array<QColor, 4> c = k == 14 ? std::array<QColor, 4>{kGreen, kBlue, kRed, kYellow}
                                              : std::array<QColor, 4>{kBlue, kGreen, kYellow, kRed};
      return PatternInset(
          [c](double u, double v) { return c[Mod(u / 7.0 + Mod(v / 7.0, 2) * 2, 4)]; });
    }
    case 15:
      return Smear(false);
    case 31:
      return Smear(true);
  }
  // Reached only for a code that has no case above.
  std::fprintf(stderr, "assetgen: no wrapping for kind %d\n", k);
  std::exit(1);
}

// ---- the special parcels, drawn on paper at 4x and averaged down.

QImage Paper(const std::function<void(QPainter&)>& draw, const QColor& bg = pal::kPaper) {
  return Supersample(kInW, kInH, bg, draw);
}

// Builds a star with 2 x rays points, alternating between the full radius and 0.42 of it. phase
// turns the star. A disc of 0.3 r covers the centre.
void Spark(QPainter& p, QPointF c, double r, int rays, double phase, const QColor& outer,
           const QColor& inner) {
  QPolygonF star;
  for (int i = 0; i < rays * 2; ++i) {
    const double a = phase + i * kPi / rays;
    const double rr = (i % 2) ? r * 0.42 : r;
    star << c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(outer);
  p.drawPolygon(star);
  p.setBrush(inner);
  p.drawEllipse(c, r * 0.3, r * 0.3);
}

// A shaded tile with a white number and a gold coin beside it. The two faces put the coin on
// opposite sides of the number, and the number moves 3.5 the other way so the pair stays centred.
QImage Bonus(int value, const QColor& colour, bool dotLeft) {
  return Supersample(kInW, kInH, colour, [&](QPainter& p) {
    QLinearGradient g(0, 0, 0, kInH);
    g.setColorAt(0, Shade(colour, 1.25));
    g.setColorAt(1, Shade(colour, 0.8));
    p.fillRect(QRectF(0, 0, kInW, kInH), g);
    QPainterPath t = TextPath(kSans, 13, true, false, QString::number(value));
    const QRectF b = t.boundingRect();
    const double cx = 24.5 + (dotLeft ? 3.5 : -3.5);
    // Centres the number's bounding box on (cx, 7), so numbers with different digit counts all sit
    // in the same place.
    t.translate(cx - b.center().x(), 7.0 - b.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPath(t.translated(0.8, 0.8));
    p.setBrush(pal::kWhite);
    p.drawPath(t);
    // The coin's position comes from the number's actual bounds after the move, 5 pixels clear of
    // the text.
    const double dx = dotLeft ? t.boundingRect().left() - 5.0 : t.boundingRect().right() + 5.0;
    QRadialGradient coin(QPointF(dx - 0.7, 6.3), 3.2);
    coin.setColorAt(0, QColor(255, 246, 180));
    coin.setColorAt(1, pal::kGold);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QPointF(dx + 0.6, 7.6), 2.6, 2.6);
    p.setBrush(coin);
    p.drawEllipse(QPointF(dx, 7.0), 2.6, 2.6);
  });
}

QImage Word(const QString& word, const QColor& ink, double size) {
  return Paper([&](QPainter& p) {
    QPainterPath t = TextPath(kSans, size, true, false, word);
    const QRectF b = t.boundingRect();
    // The word is centred on the inset centre (24.5, 7). A copy offset by 0.7 in translucent black
    // underneath serves as its shadow.
    t.translate(24.5 - b.center().x(), 7.0 - b.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(t.translated(0.7, 0.7));
    p.setBrush(ink);
    p.drawPath(t);
  });
}

QImage Arrows(bool right) {
  return Paper([right](QPainter& p) {
    // The left-pointing version is the right one mirrored about the inset's vertical centre line.
    if (!right) {
      p.translate(kInW, 0);
      p.scale(-1, 1);
    }
    // Two arrows, each 15 wide, from x = 9 to 24 and from x = 25 to 40.
    for (double x0 : {9.0, 25.0}) {
      QPolygonF a;
      a << QPointF(x0, 4.6) << QPointF(x0 + 8, 4.6) << QPointF(x0 + 8, 1.6) << QPointF(x0 + 15, 7)
        << QPointF(x0 + 8, 12.4) << QPointF(x0 + 8, 9.4) << QPointF(x0, 9.4);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 80));
      p.drawPolygon(a.translated(0.7, 0.7));
      QLinearGradient g(0, 1.6, 0, 12.4);
      g.setColorAt(0, QColor(255, 190, 90));
      g.setColorAt(1, QColor(214, 90, 10));
      p.setBrush(g);
      p.setPen(QPen(QColor(130, 50, 6), 0.5));
      p.drawPolygon(a);
    }
  });
}

QImage Bomb(bool second) {
  return Paper([second](QPainter& p) {
    // The ball's centre and the fuse end at (c.x + 12 or 10.5, c.y - 5.5) are repeated in tip
    // below, so the two must change together.
    const QPointF c(21, 8.0);
    // Fuse first, the ball covers its root.
    QPainterPath fuse;
    fuse.moveTo(c + QPointF(3.2, -4.0));
    fuse.cubicTo(c + QPointF(6, -7.5), c + QPointF(8, -3.0),
                 c + QPointF(second ? 10.5 : 12.0, -5.5));
    p.setPen(QPen(QColor(150, 110, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fuse);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawEllipse(c + QPointF(0.8, 0.8), 5.6, 5.6);
    QRadialGradient g(c + QPointF(-2, -2), 7);
    g.setColorAt(0, QColor(120, 120, 130));
    g.setColorAt(0.5, QColor(40, 40, 46));
    g.setColorAt(1, QColor(8, 8, 10));
    p.setBrush(g);
    p.drawEllipse(c, 5.6, 5.6);
    p.setBrush(QColor(90, 90, 98));
    // A small cap on top of the ball, where the fuse starts.
    p.drawRect(QRectF(c.x() + 1.6, c.y() - 6.0, 3.0, 2.4));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(c + QPointF(-2.2, -2.4), 1.3, 1.0);
    // The spark sits on the fuse end. The second face has a shorter fuse and a larger red spark
    // with five rays.
    const QPointF tip = c + QPointF(second ? 10.5 : 12.0, -5.5);
    if (second) {
      Spark(p, tip, 4.2, 5, 0.6, pal::kRed, pal::kYellow);
    } else {
      Spark(p, tip, 3.4, 4, 0.3, pal::kOrange, pal::kYellow);
    }
  });
}

QImage Dynamite(bool second) {
  return Paper([second](QPainter& p) {
    // Three sticks tied together, seen from the side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(9.8, 2.8, 25, 10), 1.5, 1.5);
    for (int i = 0; i < 3; ++i) {
      // Three sticks 3.3 high, stacked from y = 2 to about 11.9, each with a pale cap at its right
      // end.
      const double y = 2.0 + i * 3.3;
      QLinearGradient g(0, y, 0, y + 3.3);
      g.setColorAt(0, QColor(246, 96, 80));
      g.setColorAt(0.5, pal::kRed);
      g.setColorAt(1, pal::kRedDark);
      p.setBrush(g);
      p.drawRoundedRect(QRectF(9, y, 25, 3.3), 1.2, 1.2);
      p.setBrush(QColor(236, 214, 170));
      p.drawEllipse(QRectF(32.6, y + 0.2, 2.2, 2.9));
    }
    p.setBrush(QColor(60, 40, 30));
    // Two bands tie the sticks together.
    p.drawRect(QRectF(14, 1.7, 1.6, 10.6));
    p.drawRect(QRectF(26, 1.7, 1.6, 10.6));
    QPainterPath fuse;
    fuse.moveTo(34.5, 7);
    // The fuse ends at (42, 2.5) or (40.5, 3.5); the spark centres below repeat these points.
    fuse.cubicTo(38, 7, 38, second ? 4.5 : 2.5, second ? 40.5 : 42, second ? 3.5 : 2.5);
    p.setPen(QPen(QColor(70, 60, 50), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fuse);
    if (second) {
      Spark(p, QPointF(40.5, 3.5), 3.8, 5, 0.2, pal::kRed, pal::kYellow);
    } else {
      Spark(p, QPointF(42, 2.5), 3.0, 4, 0.7, pal::kOrange, pal::kYellow);
    }
  });
}

QImage Magnet(bool opensRight) {
  return Paper([opensRight](QPainter& p) {
    // The shape is drawn opening to the left; opensRight mirrors it about the inset centre line.
    if (opensRight) {
      p.translate(kInW, 0);
      p.scale(-1, 1);
    }
    // A horseshoe opening to the left: it pulls from the left-hand neighbour.
    QPainterPath u;
    // One closed outline: across the top, half a circle round the right side, back along the
    // bottom, up into the gap, along the inner edge, round a small inner half circle and back to
    // the open end.
    u.moveTo(14, 1.8);
    u.lineTo(26, 1.8);
    u.arcTo(QRectF(20.8, 1.8, 10.4, 10.4), 90, -180);
    u.lineTo(14, 12.2);
    u.lineTo(14, 9.0);
    u.lineTo(26, 9.0);
    u.arcTo(QRectF(24.0, 5.0, 4.0, 4.0), -90, 180);
    u.lineTo(14, 5.0);
    u.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(u.translated(0.7, 0.7));
    QLinearGradient g(0, 1.8, 0, 12.2);
    g.setColorAt(0, QColor(244, 92, 86));
    g.setColorAt(1, pal::kRedDark);
    p.setBrush(g);
    p.drawPath(u);
    p.setBrush(QColor(214, 216, 224));
    // The two grey squares are the pole tips at the open end, x = 11 to 14.2.
    p.drawRect(QRectF(11.0, 1.8, 3.2, 3.2));
    p.drawRect(QRectF(11.0, 9.0, 3.2, 3.2));
    // Field lines: the pull comes from this side.
    p.setPen(QPen(pal::kBlue, 0.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
      const double x = 8.5 - 2.6 * i;
      // Three arcs stepping left and growing. Qt angles are in sixteenths of a degree, so each arc
      // runs from 110 to 250 degrees and bulges towards the left.
      p.drawArc(QRectF(x - 2.2, 7 - 3.2 - i * 0.7, 4.4, 6.4 + i * 1.4), 110 * 16, 140 * 16);
    }
  });
}

QImage Wave(bool second) {
  return Paper([second](QPainter& p) {
    const double shift = second ? 4.0 : 0.0;
    QPainterPath water;
    water.moveTo(0, 14);
    for (double x = 0; x <= kInW + 0.01; x += 0.5) {
      // A sine of period 16 and amplitude 2.6 about y = 8. The second face shifts it by 4, a
      // quarter period, which gives two frames of motion.
      const double y = 8.0 + 2.6 * std::sin((x + shift) * 2 * kPi / 16.0);
      water.lineTo(x, y);
    }
    water.lineTo(kInW, 14);
    water.closeSubpath();
    QLinearGradient g(0, 5, 0, 14);
    g.setColorAt(0, QColor(90, 170, 240));
    g.setColorAt(1, pal::kBlueDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(water);
    // Curling crests with white foam.
    p.setPen(QPen(pal::kWhite, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Starting at i = -1 keeps a crest at the left edge once the shift moves the crests 4 pixels
    // left. With crests every 16 from x = -16, the last one drawn starts at 52, past the right
    // edge.
    for (int i = -1; i < 4; ++i) {
      const double cx = i * 16.0 + 4.0 - shift;
      QPainterPath curl;
      curl.moveTo(cx - 3.5, 7.0);
      curl.cubicTo(cx - 2, 3.0, cx + 3.5, 2.5, cx + 4.0, 5.8);
      curl.cubicTo(cx + 4.2, 7.4, cx + 2.2, 7.6, cx + 1.8, 6.2);
      p.drawPath(curl);
    }
  });
}

QImage Eater(bool closed) {
  return Paper([closed](QPainter& p) {
    const QPointF c(24, 7.2);
    const double r = 6.2;
    // Smaller values close the mouth: 38 degrees either side of the +x axis when open, 8 when
    // closed.
    const double open = closed ? 8 : 38;  // half the mouth angle in degrees
    QPainterPath body;
    body.moveTo(c);
    // The pie runs counter-clockwise from +open through 360 - 2 x open degrees, which leaves the
    // wedge facing right as the mouth.
    body.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), open, 360 - 2 * open);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(body.translated(0.7, 0.7));
    QRadialGradient g(c + QPointF(-2.5, -2.5), 9);
    g.setColorAt(0, QColor(150, 230, 120));
    g.setColorAt(1, pal::kGreenDark);
    p.setBrush(g);
    p.drawPath(body);
    if (!closed) {
      // Teeth in the open mouth.
      p.setBrush(pal::kWhite);
      const double a = open * kPi / 180;
      for (int s : {-1, 1}) {
        // For each jaw, e lies near the rim and m at 0.55 r along the same mouth edge. The third
        // point is pushed 1.6 towards the inside of the mouth, so each tooth points into the gap.
        const QPointF e = c + QPointF(std::cos(a) * (r - 0.6), -s * std::sin(a) * (r - 0.6));
        const QPointF m = c + QPointF(std::cos(a) * (r * 0.55), -s * std::sin(a) * (r * 0.55));
        QPolygonF tooth;
        tooth << e << m << (e + m) / 2 + QPointF(0, s * 1.6);
        p.drawPolygon(tooth);
      }
    }
    p.setBrush(pal::kWhite);
    p.drawEllipse(c + QPointF(-0.5, -3.4), 1.9, 1.9);
    p.setBrush(pal::kBlack);
    p.drawEllipse(c + QPointF(0.1, -3.2), 0.9, 0.9);
    // Crumbs in front of the mouth tell what it does.
    p.setBrush(QColor(140, 90, 50));
    p.drawEllipse(QPointF(c.x() + r + 3.2, c.y() + (closed ? 0.5 : 0)), 1.0, 1.0);
    p.drawEllipse(QPointF(c.x() + r + 6.2, c.y() - 0.8), 0.8, 0.8);
  });
}

QImage Rat(bool second) {
  return Paper([second](QPainter& p) {
    // Tail behind the body.
    QPainterPath tail;
    // Drawn before the body so the body hides where the tail joins it. The second face lifts the
    // tail.
    tail.moveTo(15, 9.5);
    if (second) {
      tail.cubicTo(10, 10, 9, 3, 4, 4);
    } else {
      tail.cubicTo(10, 9, 9, 13, 3.5, 11);
    }
    p.setPen(QPen(pal::kPink, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    QPainterPath body;
    body.moveTo(14, 10.5);
    body.cubicTo(14, 4.0, 24, 2.5, 30, 5.5);
    body.lineTo(36.5, 8.4);
    body.cubicTo(37.2, 8.8, 36.8, 9.9, 35.8, 10.0);
    body.cubicTo(31, 11.6, 22, 12.4, 14, 10.5);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(body.translated(0.7, 0.7));
    QLinearGradient g(0, 3, 0, 12);
    g.setColorAt(0, QColor(176, 172, 170));
    g.setColorAt(1, QColor(84, 80, 82));
    p.setBrush(g);
    p.drawPath(body);
    // Ear, eye, nose, feet and whiskers.
    p.setBrush(QColor(120, 112, 112));
    // Between the two faces the ear rises slightly and the feet step apart, making a two-frame
    // walk.
    p.drawEllipse(QPointF(28.2, second ? 3.6 : 4.0), 2.0, 1.8);
    p.setBrush(pal::kPink);
    p.drawEllipse(QPointF(28.2, second ? 3.7 : 4.1), 1.1, 1.0);
    p.setBrush(pal::kBlack);
    p.drawEllipse(QPointF(32.0, 6.9), 0.75, 0.75);
    p.setBrush(pal::kPink);
    p.drawEllipse(QPointF(36.6, 9.0), 0.8, 0.8);
    p.setBrush(QColor(90, 84, 86));
    p.drawRect(QRectF(second ? 17 : 18, 10.5, 1.2, 2.0));
    p.drawRect(QRectF(second ? 27 : 26, 10.8, 1.2, 2.0));
    p.setPen(QPen(QColor(60, 56, 58), 0.35));
    p.drawLine(QPointF(35, 8.6), QPointF(39.5, 7.2));
    p.drawLine(QPointF(35, 9.0), QPointF(39.7, 9.6));
  });
}

QImage Pistol(bool flash) {
  return Paper([flash](QPainter& p) {
    QPainterPath gun;
    // A side view with the barrel at the top ending at x = 31, the trigger guard below it and the
    // grip slanting down to the left.
    gun.moveTo(12, 2.5);
    gun.lineTo(31, 2.5);
    gun.lineTo(31, 6.3);
    gun.lineTo(19.5, 6.3);
    gun.lineTo(18.5, 8.0);
    gun.lineTo(17.2, 8.0);
    gun.lineTo(17.8, 12.6);
    gun.lineTo(12.2, 12.6);
    gun.lineTo(13.4, 6.3);
    gun.lineTo(12, 6.3);
    gun.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(gun.translated(0.7, 0.7));
    QLinearGradient g(0, 2.5, 0, 12.6);
    g.setColorAt(0, QColor(150, 156, 168));
    g.setColorAt(0.35, QColor(70, 74, 84));
    g.setColorAt(1, QColor(30, 30, 36));
    p.setBrush(g);
    p.drawPath(gun);
    p.setBrush(QColor(120, 76, 40));
    p.drawRect(QRectF(13.6, 7.6, 3.4, 4.6));
    p.setPen(QPen(QColor(40, 40, 46), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16.2, 6.2, 4.0, 4.2), 180 * 16, 180 * 16);
    if (flash) {
      // The muzzle flash is centred just past the barrel end, at the height of the barrel's
      // middle.
      Spark(p, QPointF(35.5, 4.4), 5.2, 6, 0.0, pal::kOrange, pal::kYellow);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 250, 210));
      p.drawEllipse(QPointF(35.0, 4.4), 1.6, 1.2);
    } else {
      // A wisp of smoke where the flash was.
      p.setPen(QPen(QColor(150, 150, 156), 0.8, Qt::SolidLine, Qt::RoundCap));
      QPainterPath smoke;
      smoke.moveTo(32, 4.4);
      smoke.cubicTo(35, 2.0, 36, 6.5, 39, 3.0);
      p.drawPath(smoke);
    }
  });
}

QImage PlainGrey() {
  return Solid(QColor(168, 168, 172));
}

// ---- the vanish masks.

// The order in which the cell's pixels turn black: each next pixel is the one farthest from
// those already chosen, so every stage of the fade is an even dither without clumps.
std::vector<int> DissolveOrder(Rng& rng) {
  const int n = kCellW * kCellH;
  std::vector<double> energy(n);
  // Tiny random starting energies decide the first pick and break later ties, so the result has no
  // row-by-row bias.
  for (double& e : energy) e = rng.Unit() * 1e-3;  // breaks ties without a pattern
  std::vector<bool> taken(n, false);
  std::vector<int> order;
  for (int step = 0; step < n; ++step) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (!taken[i] && (best < 0 || energy[i] < energy[best])) best = i;
    taken[best] = true;
    order.push_back(best);
    const int bx = best % kCellW, by = best / kCellW;
    for (int i = 0; i < n; ++i) {
      const double dx = i % kCellW - bx, dy = i / kCellW - by;
      energy[i] += std::exp(-(dx * dx + dy * dy) / (2 * 1.6 * 1.6));
    }
  }
  return order;
}

// Exact black counts per frame. Frame k is, nearly, the first counts[k] pixels of one dissolve
// order, so after frame k the cell is about frame k's share black and every frame advances the
// fade. Two small changes keep the rules: each frame k >= 1 leaves one pixel of frame 0 white
// (a different one each time, so no frame lies inside a later one), and the last four pixels of
// the order are spread over frames 1..3 and 6, so all seven together cover the cell.
std::vector<QImage> VanishFrames() {
  // Black pixel counts for the seven frames, out of 1100. Frame 6 has 1096, leaving four pixels
  // for the steps below.
  static const int counts[7] = {106, 289, 537, 770, 918, 1032, 1096};
  const int n = kCellW * kCellH;
  Rng rng(0x7A715Eull);
  const std::vector<int> order = DissolveOrder(rng);
  std::vector<std::vector<bool>> sets;
  for (int f = 0; f < 7; ++f) {
    std::vector<bool> black(n, false);
    for (int i = 0; i < counts[f]; ++i) black[order[i]] = true;
    if (f >= 1 && f <= 5) {
      // A ragged edge: a few pixels just inside the frontier trade places with pixels just
      // outside it, so the frames are not plain cuts of one list.
      for (int swaps = 0; swaps < 12; ++swaps) {
        // Takes one pixel from the last 24 of the black prefix and one from the first 24 after it.
        // The swap happens only if the first is still black and the second still white, so the
        // black count stays exactly counts[f].
        const int in = order[counts[f] - 1 - rng.Int(0, 23)], out = order[counts[f] + rng.Int(0, 23)];
        if (black[in] && !black[out]) {
          black[in] = false;
          black[out] = true;
        }
      }
    }
    if (f >= 1) {
      // Whitens order[f - 1], one of order[0..5]. These lie deep inside frame 0's 106 pixels and
      // far from any swap, so each frame gives back a different frame-0 pixel.
      black[order[f - 1]] = false;
      // Adds one black pixel to make up for the one just whitened, keeping the exact count. Frames
      // 1 to 3 take order[n - 3..n - 1], frame 6 takes order[n - 4], and frames 4 and 5 take the
      // first white pixel found from counts[f] onwards. For example, frame 6 blackens 1096 pixels,
      // whitens order[5] and adds order[1096], ending at 1096.
      int extra = f <= 3 ? order[n - 4 + f] : f == 6 ? order[n - 4] : -1;
      for (int i = counts[f]; extra < 0; ++i)
        if (!black[order[i]]) extra = order[i];
      black[extra] = true;
    }
    sets.push_back(black);
  }
  std::vector<QImage> frames;
  for (const auto& s : sets) {
    QImage img(kCellW, kCellH, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i)
      img.setPixel(i % kCellW, i / kCellW, s[i] ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    frames.push_back(img);
  }
  return frames;
}

QImage Emblem() {
  // The emblem is a double cell, 55 x 40. Its inset is 49 x 34 with the same 3-pixel border.
  QImage img(kCellW, 2 * kCellH, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 0));
  QImage inset = Supersample(kInW, 2 * kCellH - 2 * kInY, QColor(0, 0, 0), [](QPainter& p) {
    QLinearGradient sky(0, 0, 0, 34);
    sky.setColorAt(0, QColor(255, 236, 160));
    sky.setColorAt(1, QColor(250, 176, 90));
    p.fillRect(QRectF(0, 0, kInW, 34), sky);
    // Rays behind the creature.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    for (int i = 0; i < 12; ++i) {
      // Twelve rays 30 degrees apart, each pi / 14 wide, fanned from the point (24.5, 18) behind
      // the creature.
      const double a = i * kPi / 6, b = a + kPi / 14;
      QPolygonF ray;
      ray << QPointF(24.5, 18) << QPointF(24.5 + 40 * std::cos(a), 18 + 40 * std::sin(a))
          << QPointF(24.5 + 40 * std::cos(b), 18 + 40 * std::sin(b));
      p.drawPolygon(ray);
    }
    DrawEmblemCreature(p, QRectF(10.5, 3, 28, 30), true);
  });
  // Shaded and framed the same way Cell treats single cells.
  Pillow(inset);
  QPainter p(&img);
  p.drawImage(kInX, kInY, inset);
  p.end();
  DrawFrame(img, 0, 0, kCellW, 2 * kCellH);
  return img;
}

}  // namespace

// Drawn in a 28 x 30 design space, scaled to fit box. save and restore return the caller's painter
// to its state before the call. outline switches the dark edge pens on or off. The feet and ears
// are drawn first so the body covers their roots, then the belly, eyes and grin on top.
void DrawEmblemCreature(QPainter& p, const QRectF& box, bool outline) {
  // The maker's creature: a round purple fellow with big eyes, ears and a cheerful grin.
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / 28.0, box.height() / 30.0);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body = pal::kPurple, dark = Shade(pal::kPurple, 0.55);
  const QPen edge = outline ? QPen(dark, 0.9) : QPen(Qt::NoPen);
  // Feet and ears behind the body.
  p.setPen(edge);
  p.setBrush(pal::kOrange);
  p.drawEllipse(QPointF(8.5, 27.6), 4.0, 2.0);
  p.drawEllipse(QPointF(19.5, 27.6), 4.0, 2.0);
  p.setBrush(body);
  QPolygonF earL, earR;
  earL << QPointF(3.5, 10) << QPointF(2.0, 0.8) << QPointF(11, 5.5);
  earR << QPointF(24.5, 10) << QPointF(26.0, 0.8) << QPointF(17, 5.5);
  p.drawPolygon(earL);
  p.drawPolygon(earR);
  p.setBrush(pal::kPink);
  p.setPen(Qt::NoPen);
  QPolygonF innerL, innerR;
  innerL << QPointF(4.6, 8.6) << QPointF(3.6, 3.2) << QPointF(8.8, 6.0);
  innerR << QPointF(23.4, 8.6) << QPointF(24.4, 3.2) << QPointF(19.2, 6.0);
  p.drawPolygon(innerL);
  p.drawPolygon(innerR);
  QRadialGradient g(QPointF(9, 9), 22);
  g.setColorAt(0, Shade(body, 1.45));
  g.setColorAt(0.6, body);
  g.setColorAt(1, dark);
  p.setPen(edge);
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 4.0, 25, 23.5));
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(pal::kPink, 1.25));
  p.drawEllipse(QRectF(7.5, 15.5, 13, 10.5));
  // Eyes.
  for (double x : {9.3, 18.7}) {
    p.setBrush(pal::kWhite);
    p.setPen(outline ? QPen(dark, 0.6) : QPen(Qt::NoPen));
    p.drawEllipse(QPointF(x, 11.5), 3.8, 4.2);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kBlack);
    p.drawEllipse(QPointF(x + 0.9, 12.2), 2.0, 2.3);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(x + 0.2, 11.2), 0.8, 0.8);
  }
  // Grin.
  p.setPen(QPen(dark, 1.1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(10.0, 15.5, 8, 5.5), 200 * 16, 140 * 16);
  p.restore();
}

QImage MakeParcelSheet() {
  // Five columns by sixteen rows of cells, filled black. Any cell not drawn, such as column 0, row
  // 0, stays black.
  QImage sheet(5 * kCellW, 16 * kCellH, QImage::Format_RGB32);
  sheet.fill(qRgb(0, 0, 0));
  QPainter p(&sheet);
  auto put = [&](int col, int row, const QImage& cell) {
    p.drawImage(col * kCellW, row * kCellH, cell);
  };
  // The plain grey cell is built once and reused for every blank slot and for code 16.
  const QImage grey = Cell(PlainGrey());
  // Column 0: the empty cell stays black; codes 1..15.
  for (int k = 1; k <= 15; ++k) put(0, k, Cell(Ordinary(k)));
  // Column 1: the plain frame (16) and the look-alikes 17..31.
  put(1, 0, grey);
  // Column 1 holds code 16 + row, so each look-alike lies beside its partner.
  for (int k = 17; k <= 31; ++k) put(1, k - 16, Cell(Ordinary(k)));
  // Columns 2 and 3: the specials in their two faces.
  const int values[4] = {13, 31, 53, 97};
  const QColor colours[4] = {pal::kBlue, pal::kRed, pal::kMagenta, pal::kGreen};
  for (int i = 0; i < 4; ++i) {
    put(2, i, Cell(Bonus(values[i], colours[i], false)));
    put(3, i, Cell(Bonus(values[i], colours[i], true)));
  }
  put(2, 4, Cell(Word(QStringLiteral("PLUS"), pal::kGreenDark, 12)));
  put(3, 4, Cell(Word(QStringLiteral("MINUS"), pal::kRedDark, 12)));
  put(2, 5, Cell(Arrows(true)));
  put(3, 5, Cell(Arrows(false)));
  put(2, 6, Cell(Bomb(false)));
  put(3, 6, Cell(Bomb(true)));
  put(2, 7, Cell(Dynamite(false)));
  put(3, 7, Cell(Dynamite(true)));
  put(2, 8, Cell(Magnet(false)));
  put(3, 8, Cell(Magnet(true)));
  put(2, 9, Cell(Wave(false)));
  put(3, 9, Cell(Wave(true)));
  put(2, 10, Cell(Eater(false)));
  put(3, 10, Cell(Eater(true)));
  put(2, 11, Cell(Rat(false)));
  put(3, 11, Cell(Rat(true)));
  // Unlike the other pairs, the pistol's flash face goes in column 2 and its smoke face in column
  // 3.
  put(2, 12, Cell(Pistol(true)));
  put(3, 12, Cell(Pistol(false)));
  for (int r = 13; r <= 15; ++r) {
    put(2, r, grey);
    put(3, r, grey);
  }
  // Column 4: word parcels, the emblem halves, plain frames and the vanish masks.
  const QColor words[3] = {pal::kBlue, pal::kGreen, pal::kRed};
  for (int i = 0; i < 3; ++i) {
    put(4, i, Cell(Supersample(kInW, kInH, pal::kPaper, [&](QPainter& q) {
          QPainterPath t = TextPath(kSerif, 12.0, true, true, QStringLiteral("Morvane"));
          const QRectF b = t.boundingRect();
          // The serif word is centred at y = 7.2 rather than 7, slightly lower than the other
          // centred words.
          t.translate(24.5 - b.center().x(), 7.2 - b.center().y());
          q.setPen(Qt::NoPen);
          q.setBrush(QColor(0, 0, 0, 80));
          q.drawPath(t.translated(0.7, 0.7));
          q.setBrush(words[i]);
          q.drawPath(t);
        })));
  }
  // The emblem is two cells tall and fills rows 3 and 4 of column 4. It arrives already framed, so
  // it is drawn directly instead of through Cell.
  p.drawImage(4 * kCellW, 3 * kCellH, Emblem());
  for (int r = 5; r <= 8; ++r) put(4, r, grey);
  const std::vector<QImage> frames = VanishFrames();
  // The vanish masks are placed without Cell, so they stay pure black and white with no frame or
  // shading.
  for (int i = 0; i < 7; ++i) put(4, 9 + i, frames[i]);
  p.end();
  return sheet;
}

}  // namespace morvane::assetgen
