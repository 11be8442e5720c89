// Toolbar pictures, the program icon, splash, about and high-score pictures, button glyphs.
#include <QtCore/QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Fully transparent background for every Supersample and Chrome call in this file, so those
// pictures keep alpha.
const QColor kClear(0, 0, 0, 0);

// A glossy ball lit from the top left, the base of the rules and info buttons.
void Ball(QPainter& p, QPointF c, double r, const QColor& colour) {
  // Drawn in three layers: a soft shadow offset down-right, the body with a radial gradient
  // centred up-left that runs from a lightened to a darkened shade of the colour, and a small
  // white highlight on top.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawEllipse(c + QPointF(0.6, 0.7), r, r);
  QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
  g.setColorAt(0, Shade(colour, 1.5));
  g.setColorAt(0.45, colour);
  g.setColorAt(1, Shade(colour, 0.5));
  p.setBrush(g);
  p.setPen(QPen(Shade(colour, 0.4), 0.5));
  p.drawEllipse(c, r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 110));
  p.drawEllipse(c + QPointF(-r * 0.3, -r * 0.5), r * 0.45, r * 0.25);
}

void Glyph(QPainter& p, const QString& text, const char* family, double size, bool italic,
           QPointF centre, const QColor& colour) {
  // Always bold. The outline's bounding box is moved so that its centre lands on centre, which
  // centres the ink itself rather than the font's advance box.
  QPainterPath t = TextPath(family, size, true, italic, text);
  const QRectF b = t.boundingRect();
  t.translate(centre - b.center());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawPath(t.translated(0.5, 0.5));
  p.setBrush(colour);
  p.drawPath(t);
}

void BombPicture(QPainter& p, double s) {
  // An 18-unit design square is scaled to s; the painter's transform stays scaled afterwards, so
  // anything the caller draws after this call is scaled too.
  p.scale(s / 18.0, s / 18.0);
  const QPointF c(7.6, 10.6);
  const QPointF tip(14.2, 3.6);
  QPainterPath fuse;
  fuse.moveTo(c + QPointF(3.6, -4.4));
  fuse.cubicTo(c + QPointF(5.2, -7.2), tip + QPointF(-2.0, 2.6), tip);
  p.setPen(QPen(QColor(160, 120, 64), 1.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(fuse);
  p.setPen(Qt::NoPen);
  QRadialGradient g(c + QPointF(-2.4, -2.6), 8.5);
  g.setColorAt(0, QColor(130, 130, 142));
  g.setColorAt(0.45, QColor(40, 40, 46));
  g.setColorAt(1, QColor(4, 4, 6));
  p.setBrush(g);
  p.drawEllipse(c, 6.3, 6.3);
  p.setBrush(QColor(96, 96, 104));
  p.save();
  p.translate(c);
  // Turns the cap 40 degrees about the bomb's centre, towards the top right where the fuse leaves
  // the body.
  p.rotate(40);
  p.drawRect(QRectF(-1.8, -7.9, 3.6, 2.6));
  p.restore();
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(c + QPointF(-2.6, -2.8), 1.5, 1.1);
  // The lit end of the fuse.
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Ten points every 36 degrees, alternating radius 3.0 and 1.3 and turned by 0.3 radians, make
    // a five-pointed star.
    const double a = i * kPi / 5 + 0.3, r = (i % 2) ? 1.3 : 3.0;
    star << tip + QPointF(std::cos(a) * r, std::sin(a) * r);
  }
  p.setBrush(pal::kOrange);
  p.drawPolygon(star);
  p.setBrush(pal::kYellow);
  p.drawEllipse(tip, 1.2, 1.2);
}

void Speaker(QPainter& p, bool enabled) {
  // Enabled: a gradient-filled cone with a dark edge and red waves; disabled: a grey outline only,
  // with grey waves.
  const QColor body = enabled ? QColor(60, 62, 72) : QColor(150, 150, 156);
  QPolygonF cone;
  cone << QPointF(2, 6) << QPointF(5, 6) << QPointF(9.5, 2.2) << QPointF(9.5, 13.8)
       << QPointF(5, 10) << QPointF(2, 10);
  if (enabled) {
    QLinearGradient g(0, 2, 0, 14);
    g.setColorAt(0, QColor(130, 132, 146));
    g.setColorAt(1, body);
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 20, 26), 0.6));
  } else {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(body, 0.9));
  }
  p.drawPolygon(cone);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(enabled ? pal::kRed : body, 1.1, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const double r = 2.4 + 2.0 * i;
    // drawArc takes sixteenths of a degree: each arc runs from -50 to +50 degrees, the
    // right-facing side, with radii 2.4, 4.4 and 6.4 around (9.2, 8).
    p.drawArc(QRectF(9.2 - r, 8 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
  }
}

void Cup(QPainter& p) {
  // Steam first, behind the cup.
  p.setPen(QPen(QColor(150, 170, 200, 200), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (double x : {6.0, 9.0, 12.0}) {
    QPainterPath s;
    s.moveTo(x, 7.5);
    s.cubicTo(x - 1.5, 5.5, x + 1.5, 3.5, x, 1.2);
    p.drawPath(s);
  }
  // The saucer and the body share this pen and gradient; the saucer goes first so the body
  // overlaps it.
  p.setPen(QPen(pal::kBlueDark, 0.6));
  QLinearGradient g(0, 8, 0, 16);
  g.setColorAt(0, QColor(120, 160, 240));
  g.setColorAt(1, pal::kBlue);
  p.setBrush(g);
  p.drawEllipse(QRectF(1.2, 14.2, 15.6, 3.0));  // saucer
  QPainterPath body;
  body.moveTo(3.5, 8.4);
  body.lineTo(14.5, 8.4);
  body.cubicTo(14.5, 12.5, 12.5, 15.2, 9, 15.2);
  body.cubicTo(5.5, 15.2, 3.5, 12.5, 3.5, 8.4);
  p.drawPath(body);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pal::kBlue, 1.2));
  // The handle: an unfilled ring on the cup's right side.
  p.drawEllipse(QRectF(13.2, 9.4, 3.6, 3.4));
  p.setPen(QPen(QColor(90, 50, 20), 0.1));
  p.setBrush(QColor(110, 62, 30));
  // The coffee surface goes last, across the cup's open top.
  p.drawEllipse(QRectF(4.0, 7.7, 10.0, 1.6));  // coffee
}

void Podium(QPainter& p) {
  const QColor gold = pal::kYellow, edge = Shade(pal::kGold, 0.55);
  struct Step {
    double x, top;
    const char* n;
  };
  // Left to right: second, first, third. A smaller top means a taller step: the winner's is 16.5 -
  // 4.5 = 12 units, the second's 8 and the third's 6.
  const Step steps[3] = {{1.5, 8.5, "2"}, {6.5, 4.5, "1"}, {11.5, 10.5, "3"}};
  for (const Step& s : steps) {
    QLinearGradient g(s.x, 0, s.x + 5.5, 0);
    g.setColorAt(0, Shade(gold, 1.3));
    g.setColorAt(1, Shade(gold, 0.8));
    p.setPen(QPen(edge, 0.5));
    p.setBrush(g);
    p.drawRect(QRectF(s.x, s.top, 5.0, 16.5 - s.top));
    // The place number sits near the top of its step.
    Glyph(p, QString::fromLatin1(s.n), kSans, 4.6, false, QPointF(s.x + 2.75, s.top + 2.9),
          pal::kRedDark);
  }
}

void Door(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 50), 0.6));
  p.setBrush(QColor(200, 200, 206));
  p.drawRect(QRectF(3.0, 1.0, 12.0, 16.0));  // frame
  p.setBrush(QColor(30, 30, 36));
  p.drawRect(QRectF(4.2, 2.2, 9.6, 14.8));  // dark opening
  QLinearGradient g(0, 0, 14, 0);
  g.setColorAt(0, QColor(70, 100, 200));
  g.setColorAt(1, pal::kBlueDark);
  p.setBrush(g);
  p.setPen(QPen(QColor(12, 20, 70), 0.6));
  QPolygonF door;  // ajar: swung a little towards us
  // The leaf's right edge reaches y 0.6 and 18.0, past the frame's top at 1.0 and bottom at 17.0,
  // so it reads as swung out towards the viewer.
  door << QPointF(4.2, 2.2) << QPointF(11.6, 0.6) << QPointF(11.6, 18.0) << QPointF(4.2, 17.0);
  p.drawPolygon(door);
  p.setPen(Qt::NoPen);
  p.setBrush(pal::kGold);
  p.drawEllipse(QPointF(10.0, 9.6), 0.9, 0.9);
}

void Lips(QPainter& p, double s) {
  // A 15-unit design square is scaled to s, and as in BombPicture the transform stays scaled
  // afterwards.
  p.scale(s / 15.0, s / 15.0);
  QPainterPath upper;
  upper.moveTo(1.0, 7.2);
  upper.cubicTo(3.0, 3.0, 5.5, 3.0, 7.5, 5.0);
  upper.cubicTo(9.5, 3.0, 12.0, 3.0, 14.0, 7.2);
  // Both lips meet at the corners (1.0, 7.2) and (14.0, 7.2); the upper lip's last curve bows
  // slightly upward as the mouth line.
  upper.cubicTo(10.0, 6.5, 5.0, 6.5, 1.0, 7.2);
  QPainterPath lower;
  lower.moveTo(1.0, 7.2);
  lower.cubicTo(5.0, 8.0, 10.0, 8.0, 14.0, 7.2);
  lower.cubicTo(11.5, 12.5, 3.5, 12.5, 1.0, 7.2);
  p.setPen(QPen(pal::kRedDark, 0.5));
  QLinearGradient g(0, 3, 0, 12);
  g.setColorAt(0, QColor(240, 80, 90));
  g.setColorAt(1, QColor(170, 20, 36));
  p.setBrush(g);
  p.drawPath(upper);
  p.drawPath(lower);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 130));
  p.drawEllipse(QPointF(9.2, 9.0), 1.6, 0.6);
}

void Tick(QPainter& p, const QRectF& r, const QColor& colour) {
  QPainterPath t;
  // The three points are fractions of r, so the tick scales with the rectangle; the shadow stroke
  // is 20% of the width and offset by 0.5, the coloured stroke 18%.
  t.moveTo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.55);
  t.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.82);
  t.lineTo(r.left() + r.width() * 0.9, r.top() + r.height() * 0.18);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 80), r.width() * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(t.translated(0.5, 0.5));
  p.setPen(QPen(colour, r.width() * 0.18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(t);
}

void Cross(QPainter& p, const QRectF& r, const QColor& colour) {
  // The margin is 20% of the width on every side; a second moveTo puts both strokes in one path,
  // so one shadow pass and one colour pass draw them.
  const double m = r.width() * 0.2;
  QPainterPath t;
  t.moveTo(r.left() + m, r.top() + m);
  t.lineTo(r.right() - m, r.bottom() - m);
  t.moveTo(r.right() - m, r.top() + m);
  t.lineTo(r.left() + m, r.bottom() - m);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 80), r.width() * 0.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(t.translated(0.5, 0.5));
  p.setPen(QPen(colour, r.width() * 0.18, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(t);
}

void SpeechBubble(QPainter& p, const QString& code, const QColor& colour) {
  QPainterPath b;
  b.addRoundedRect(QRectF(1.0, 1.0, 22.0, 13.0), 4.0, 4.0);
  QPolygonF tail;
  tail << QPointF(6, 13.5) << QPointF(5, 17.5) << QPointF(11, 13.5);
  QPainterPath t;
  t.addPolygon(tail);
  // Uniting tail and body gives one outline, so the shadow, the gradient and the edge pen show no
  // seam where they meet.
  b = b.united(t);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(b.translated(0.6, 0.6));
  QLinearGradient g(0, 1, 0, 14);
  g.setColorAt(0, Shade(colour, 1.3));
  g.setColorAt(1, Shade(colour, 0.85));
  p.setPen(QPen(Shade(colour, 0.45), 0.6));
  p.setBrush(g);
  p.drawPath(b);
  // The code is centred in the bubble's rounded body, clear of the tail.
  Glyph(p, code, kSans, 9.5, false, QPointF(12.0, 7.6), pal::kWhite);
}

// A parcel as the game shows it, for the bigger pictures: bevelled frame, striped wrapping.
void ParcelBlock(QPainter& p, const QRectF& r, const QColor& a, const QColor& b,
                 double band = 0.42) {
  // The bevel depth e is 16% of the height. The light fill shows as the top and left edges, and
  // the dark polygon covers the bottom and right edges up to the inner corners. A 16-high parcel
  // has e = 2.56 and an inner height of 10.88.
  const double e = r.height() * 0.16;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 236, 240));
  p.drawRect(r);
  p.setBrush(QColor(70, 70, 76));
  QPolygonF br;
  br << r.topRight() << r.bottomRight() << r.bottomLeft() << r.bottomLeft() + QPointF(e, -e)
     << r.topRight() + QPointF(-e, e);
  p.drawPolygon(br);
  const QRectF in = r.adjusted(e, e, -e, -e);
  p.save();
  // The clip keeps the stripes and the gloss inside the inner rectangle; restore removes it.
  p.setClipRect(in);
  p.fillRect(in, a);
  p.setBrush(b);
  // Stripe width s = band times the inner height, repeating every 2s. Each stripe is a
  // parallelogram slanting by the full inner height, and the first starts one height left of the
  // inner rectangle so the bottom-left corner is covered. For an inner height of 10.88 at band
  // 0.42, s is about 4.57.
  const double s = in.height() * band;
  for (double x = in.left() - in.height(); x < in.right(); x += 2 * s) {
    QPolygonF stripe;
    stripe << QPointF(x, in.bottom()) << QPointF(x + in.height(), in.top())
           << QPointF(x + in.height() + s, in.top()) << QPointF(x + s, in.bottom());
    p.drawPolygon(stripe);
  }
  QLinearGradient gloss(0, in.top(), 0, in.bottom());
  gloss.setColorAt(0, QColor(255, 255, 255, 60));
  gloss.setColorAt(1, QColor(0, 0, 0, 60));
  p.fillRect(in, gloss);
  p.restore();
}

QImage SkyBackdrop(int w, int h, const QColor& top, const QColor& bottom) {
  // An opaque backdrop: a vertical gradient from top to bottom colour over the whole picture.
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(img.rect(), g);
  return img;
}

}  // namespace

namespace {

// The icon's colours, shared by the pixel versions, the render and the scalable file.
const QColor kIconGoldTop(255, 222, 110), kIconGoldBottom(222, 120, 28), kIconRim(130, 64, 12);
const QColor kIconShaft(14, 12, 16), kIconLight(236, 236, 240), kIconDark(70, 70, 76);
const QColor kIconSpark(255, 255, 230);

// The small icons are placed by hand, pixel by pixel, for each size: every edge lies on a
// whole pixel, the parcels' stripes are one- and two-pixel steps, and only the tile's round
// corners are smoothed. A resampled big icon would blur the stripes to pink.
struct PixelLayout {
  // The icon edge in pixels; MakeProgramIcon picks a layout by this value.
  int size;
  double radius;  // of the tile's corners
  // Filled inclusively, since a QRect's right and bottom are its last pixels: QRect(3, 2, 10, 13)
  // fills x 3 to 12 and y 2 to 14.
  QRect shaft;
  // Left column, width and height in pixels, shared by all three parcels.
  int parcelX, parcelW, parcelH;
  int parcelY[3];  // top rows, bottom parcel first
  bool striped;    // bevelled frame and striped wrapping; else red with a white ribbon
  QPoint spark;    // centre of the sparkle
  int sparkArm;    // 0: no sparkle
};

// One layout per hand-drawn size: 16, 22, 24 and 32. Only 16 uses the ribbon style and has no
// sparkle; only 32 has parcels taller than five rows (7) and so gets the light bevel.
const PixelLayout kPixelLayouts[] = {
    {16, 3.5, QRect(3, 2, 10, 13), 4, 8, 3, {11, 7, 3}, false, QPoint(), 0},
    {22, 4.5, QRect(4, 2, 14, 18), 5, 12, 5, {15, 9, 3}, true, QPoint(18, 3), 1},
    {24, 5.0, QRect(5, 2, 14, 20), 6, 12, 5, {16, 10, 4}, true, QPoint(19, 3), 1},
    {32, 6.5, QRect(7, 3, 18, 26), 8, 16, 7, {21, 13, 5}, true, QPoint(25, 5), 2},
};

QImage PixelProgramIcon(const PixelLayout& l) {
  const int n = l.size;
  // Only the tile is supersampled: a rim-coloured rounded square, then the gradient inset by one
  // pixel with a radius one smaller, which leaves a one-pixel rim.
  QImage img = Supersample(n, n, kClear, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kIconRim);
    p.drawRoundedRect(QRectF(0, 0, n, n), l.radius, l.radius);
    QLinearGradient g(0, 1, 0, n - 1);
    g.setColorAt(0, kIconGoldTop);
    g.setColorAt(1, kIconGoldBottom);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, n - 2, n - 2), l.radius - 1, l.radius - 1);
  });
  // Straight ARGB32, so put's setPixel stores the opaque colours exactly as given.
  img = img.convertToFormat(QImage::Format_ARGB32);
  auto put = [&img](int x, int y, const QColor& c) { img.setPixel(x, y, Opaque(c)); };
  for (int y = l.shaft.top(); y <= l.shaft.bottom(); ++y)
    for (int x = l.shaft.left(); x <= l.shaft.right(); ++x) put(x, y, kIconShaft);
  const QColor highlight(236, 80, 80);
  for (int top : l.parcelY) {
    const int x0 = l.parcelX, x1 = l.parcelX + l.parcelW - 1, y1 = top + l.parcelH - 1;
    for (int y = top; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (!l.striped) {
          // For size 16, x0 = 4 and x1 = 11, so 2x - 15 is within 1 only for x 7 and 8: a
          // two-pixel white ribbon down the middle. Elsewhere the top row gets the lighter
          // highlight.
          const bool ribbon = std::abs(2 * x - (x0 + x1)) <= 1;
          put(x, y, ribbon ? pal::kWhite : y == top ? highlight : pal::kRed);
        } else if (y == y1 || (x == x1 && y > top)) {
          put(x, y, kIconDark);
        } else if (l.parcelH > 5 && (y == top || x == x0)) {
          // The light half of the bevel only where the wrapping keeps five rows besides it.
          put(x, y, kIconLight);
        } else {
          // Diagonal bands two pixels wide, rising to the right as on the big icon.
          put(x, y, ((x - x0) + (y - top)) % 4 < 2 ? pal::kWhite : pal::kRed);
        }
      }
    }
  }
  // The sparkle is a centre pixel plus four arms of sparkArm pixels whose tips are yellower. At 32
  // that is a cross from x 23 to 27 and y 3 to 7 around (25, 5).
  if (l.sparkArm > 0) {
    put(l.spark.x(), l.spark.y(), kIconSpark);
    for (int d = 1; d <= l.sparkArm; ++d) {
      const QColor arm = d == l.sparkArm ? QColor(255, 244, 170) : kIconSpark;
      put(l.spark.x() - d, l.spark.y(), arm);
      put(l.spark.x() + d, l.spark.y(), arm);
      put(l.spark.x(), l.spark.y() - d, arm);
      put(l.spark.x(), l.spark.y() + d, arm);
    }
  }
  return img;
}

// The big icon's shapes, in units of a 256 square; the render and the scalable file both use
// them.
const QRectF kTile(12, 12, 232, 232);
constexpr double kTileRadius = 44, kTileRim = 6;
const QPointF kTileShadow(5, 7);
const QRectF kShaft(58, 36, 140, 190);
constexpr double kShaftRadius = 14;
// Parcel i counts from the bottom: tops at 172, 120 and 68, each 46 high with 6 units between, and
// 124 wide inside the shaft's span from 58 to 198.
QRectF BigParcel(int i) {
  return QRectF(66, 172 - 52 * i, 124, 46);
}
// Stripes wide enough to stay red and white at 48 pixels.
constexpr double kBigBand = 0.6;
const QPointF kSparkCentre(204, 50);
QPolygonF SparkStar() {
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    // Eight points every 45 degrees, alternating radius 30 and 9, make a four-pointed star around
    // kSparkCentre.
    const double a = i * kPi / 4, r = (i % 2) ? 9 : 30;
    star << kSparkCentre + QPointF(std::cos(a) * r, std::sin(a) * r);
  }
  return star;
}

// Two decimals at most, without trailing zeros.
std::string Num(double v) {
  // With 'f' and two decimals the text always holds a point, so the stripping stops there and 10
  // stays "10". For example 0.2353 gives "0.24", 12.50 gives "12.5", and -0.001 gives "-0.00",
  // then "-0", then "0".
  std::string t = QString::number(v, 'f', 2).toStdString();
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

std::string Hex(const QColor& c) {
  // Lowercase "#rrggbb" without alpha; opacity is written as a separate attribute where needed.
  return c.name(QColor::HexRgb).toStdString();
}

std::string Points(const QPolygonF& poly) {
  std::string out;
  // Space-separated "x,y" pairs, the form an SVG polygon's points attribute takes.
  for (const QPointF& pt : poly) out += (out.empty() ? "" : " ") + Num(pt.x()) + "," + Num(pt.y());
  return out;
}

// The big icon as a scalable picture, for desktops that draw icons at any size.
std::string ProgramIconSvg() {
  // The gold gradient uses user space from the tile's top to its bottom, like the painter's
  // QLinearGradient. The gloss gradient keeps the default bounding-box units, so 0 to 1 spans each
  // rectangle it fills, matching ParcelBlock's per-parcel gloss; 60/255 is written as 0.24.
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n"
      "  <title>Morvane</title>\n"
      "  <defs>\n"
      "    <linearGradient id=\"gold\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
      Num(kTile.top()) + "\" x2=\"0\" y2=\"" + Num(kTile.bottom()) +
      "\">\n"
      "      <stop offset=\"0\" stop-color=\"" + Hex(kIconGoldTop) +
      "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"" + Hex(kIconGoldBottom) +
      "\"/>\n"
      "    </linearGradient>\n"
      "    <linearGradient id=\"gloss\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
      "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"" + Num(60 / 255.0) +
      "\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"" + Num(60 / 255.0) +
      "\"/>\n"
      "    </linearGradient>\n";
  // One clip path per parcel, equal to ParcelBlock's inner rectangle, so the stripes are cut off
  // at the same edges.
  for (int i = 0; i < 3; ++i) {
    const QRectF r = BigParcel(i);
    const double e = r.height() * 0.16;
    const QRectF in = r.adjusted(e, e, -e, -e);
    svg += "    <clipPath id=\"wrap" + std::to_string(i) + "\"><rect x=\"" + Num(in.x()) +
           "\" y=\"" + Num(in.y()) + "\" width=\"" + Num(in.width()) + "\" height=\"" +
           Num(in.height()) + "\"/></clipPath>\n";
  }
  svg += "  </defs>\n";
  // rx is written only when the radius is positive; without ry, SVG uses rx for both corners'
  // radii.
  auto roundRect = [](const QRectF& r, double radius, const std::string& attributes) {
    return "  <rect x=\"" + Num(r.x()) + "\" y=\"" + Num(r.y()) + "\" width=\"" + Num(r.width()) +
           "\" height=\"" + Num(r.height()) + "\" " +
           (radius > 0 ? "rx=\"" + Num(radius) + "\" " : std::string()) + attributes + "/>\n";
  };
  // Shadow, tile and shaft, in the order MakeProgramIcon paints them; the SVG stroke is centred on
  // the edge like a QPen.
  svg += roundRect(kTile.translated(kTileShadow), kTileRadius,
                   "fill=\"#000000\" fill-opacity=\"" + Num(70 / 255.0) + "\"");
  svg += roundRect(kTile, kTileRadius,
                   "fill=\"url(#gold)\" stroke=\"" + Hex(kIconRim) + "\" stroke-width=\"" +
                       Num(kTileRim) + "\"");
  svg += roundRect(kShaft, kShaftRadius, "fill=\"" + Hex(kIconShaft) + "\"");
  for (int i = 0; i < 3; ++i) {
    const QRectF r = BigParcel(i);
    const double e = r.height() * 0.16;
    const QRectF in = r.adjusted(e, e, -e, -e);
    // Light base, dark bevel, red fill, white stripes and gloss: ParcelBlock's order with a = red
    // and b = white.
    svg += roundRect(r, 0, "fill=\"" + Hex(kIconLight) + "\"");
    QPolygonF br;
    br << r.topRight() << r.bottomRight() << r.bottomLeft() << r.bottomLeft() + QPointF(e, -e)
       << r.topRight() + QPointF(-e, e);
    svg += "  <polygon points=\"" + Points(br) + "\" fill=\"" + Hex(kIconDark) + "\"/>\n";
    svg += "  <g clip-path=\"url(#wrap" + std::to_string(i) + ")\">\n";
    svg += "  " + roundRect(in, 0, "fill=\"" + Hex(pal::kRed) + "\"");
    const double s = in.height() * kBigBand;
    // The stripe loop of ParcelBlock with band kBigBand: e = 7.36, an inner height of 31.28 and s
    // about 18.77.
    for (double x = in.left() - in.height(); x < in.right(); x += 2 * s) {
      QPolygonF band;
      band << QPointF(x, in.bottom()) << QPointF(x + in.height(), in.top())
           << QPointF(x + in.height() + s, in.top()) << QPointF(x + s, in.bottom());
      svg += "    <polygon points=\"" + Points(band) + "\" fill=\"" + Hex(pal::kWhite) + "\"/>\n";
    }
    svg += "  " + roundRect(in, 0, "fill=\"url(#gloss)\"");
    svg += "  </g>\n";
  }
  // The sparkle goes last, on top of everything.
  svg += "  <polygon points=\"" + Points(SparkStar()) + "\" fill=\"" + Hex(kIconSpark) + "\"/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace

QImage MakeProgramIcon(int size) {
  // Sizes with a hand layout (16, 22, 24, 32) return pixel art. Any other size draws the 256-unit
  // design scaled down, e.g. 48 by 0.1875.
  for (const PixelLayout& l : kPixelLayouts)
    if (l.size == size) return PixelProgramIcon(l);
  return Supersample(size, size, kClear, [size](QPainter& p) {
    p.scale(size / 256.0, size / 256.0);
    // A golden tile with a black shaft holding three equal parcels: the game in one look.
    QPainterPath tile;
    tile.addRoundedRect(kTile, kTileRadius, kTileRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(tile.translated(kTileShadow));
    QLinearGradient g(0, kTile.top(), 0, kTile.bottom());
    g.setColorAt(0, kIconGoldTop);
    g.setColorAt(1, kIconGoldBottom);
    p.setBrush(g);
    p.setPen(QPen(kIconRim, kTileRim));
    p.drawPath(tile);
    p.setPen(Qt::NoPen);
    p.setBrush(kIconShaft);
    p.drawRoundedRect(kShaft, kShaftRadius, kShaftRadius);
    // The same parcel rectangles and band as the SVG, so the render and the scalable file agree.
    for (int i = 0; i < 3; ++i) ParcelBlock(p, BigParcel(i), pal::kRed, pal::kWhite, kBigBand);
    // A sparkle: the triple is about to clear.
    p.setBrush(kIconSpark);
    p.drawPolygon(SparkStar());
  });
}

namespace {

// The file name of a chrome picture at a device scale, as Qt looks for it: name.png, name@2x.png.
std::string ScaledName(const std::string& dir, const char* name, int scale) {
  return dir + "/" + name + (scale == 1 ? std::string() : "@" + std::to_string(scale) + "x") +
         ".png";
}

// A transparent picture of w x h points drawn at `scale` device pixels per point.
QImage Chrome(int w, int h, int scale, const std::function<void(QPainter&)>& draw) {
  // The canvas is w × h points times scale pixels, and the painter is scaled so draw works in
  // points: an 18-point toolbar picture at scale 3 is 54 pixels.
  return Supersample(w * scale, h * scale, kClear, [&](QPainter& p) {
    p.scale(scale, scale);
    draw(p);
  });
}

// DarkFrame at a device scale: every ring of the frame is `scale` pixels wide.
void ScaledDarkFrame(QImage& img, int width, int scale) {
  QPainter p(&img);
  for (int i = 0; i < width; ++i) {
    // Ring i has brightness 14 + 22i. Ring 0 is neutral, and the inner rings lose 2 from green and
    // 4 from blue, so ring 1 is (36, 34, 32).
    const int v = 14 + 22 * i;
    for (int k = 0; k < scale; ++k) {
      const int r = i * scale + k;
      p.setPen(QColor(v, v - 2 * (i > 0), v - 4 * (i > 0)));
      // Each pass draws a one-pixel outline r pixels in from every edge, with no antialiasing, so
      // the rings stay crisp. With width 2 at scale 2, offsets 0 and 1 take ring 0, and offsets 2
      // and 3 take ring 1.
      p.drawRect(r, r, img.width() - 1 - 2 * r, img.height() - 1 - 2 * r);
    }
  }
}

// Splash: the wall, the title and a heap of parcels. The wall is the board's own pixel art, so it
// is enlarged pixel for pixel as the board is; everything on it is drawn at the device scale.
QImage Splash(int scale) {
  const QImage brick = MakeBrick(200, 150, 7, 3);
  // FastTransformation copies each brick pixel into a scale × scale block without smoothing.
  QImage img = brick.scaled(200 * scale, 150 * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   .convertToFormat(QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on, coordinates are in the 200 × 150 picture's units at every scale.
  p.scale(scale, scale);
  QLinearGradient shade(0, 0, 0, 150);
  shade.setColorAt(0, QColor(0, 0, 0, 120));
  shade.setColorAt(0.5, QColor(0, 0, 0, 20));
  shade.setColorAt(1, QColor(0, 0, 0, 90));
  p.fillRect(QRectF(0, 0, 200, 150), shade);
  // The probe outline measures the title at size 46, so the origin handed to DrawTitle puts its
  // centre at x 100.
  const QPainterPath probe = TextPath(kSerif, 46, true, true, QStringLiteral("Morvane"));
  DrawTitle(p, QPointF(100 - probe.boundingRect().center().x(), 50), 46);
  QPainterPath v = TextPath(kSans, 11, true, false, QStringLiteral("V2.3"));
  // Shifted left by its own width from x 166, so the text's right end stays near 166 whatever its
  // length.
  v.translate(166 - v.boundingRect().width(), 66);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 160));
  p.drawPath(v.translated(1, 1));
  p.setBrush(QColor(255, 236, 190));
  p.drawPath(v);
  DrawGiftHeap(p, QRectF(22, 72, 156, 72), 0x5B1A5Bull, 0);
  // The painter must end before ScaledDarkFrame opens its own, because an image takes one active
  // painter at a time.
  p.end();
  ScaledDarkFrame(img, 2, scale);
  return img;
}

// About: the maker's creature with a parcel.
QImage About(int scale) {
  // An opaque sky sized in device pixels; the transparent layer drawn at the same scale goes over
  // it.
  QImage img = SkyBackdrop(100 * scale, 75 * scale, QColor(120, 180, 240), QColor(255, 226, 160));
  const QImage layer = Chrome(100, 75, scale, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 170, 80));
    p.drawEllipse(QRectF(-20, 58, 140, 40));
    ParcelBlock(p, QRectF(54, 44, 38, 16), pal::kBlue, pal::kYellow);
    ParcelBlock(p, QRectF(58, 28, 30, 16), pal::kRed, pal::kWhite);
    DrawEmblemCreature(p, QRectF(10, 14, 40, 43), true);
  });
  QPainter p(&img);
  p.drawImage(0, 0, layer);
  p.end();
  return img;
}

// High scores: the podium with a cup and confetti.
QImage HighScores(int scale) {
  QImage img = SkyBackdrop(100 * scale, 75 * scale, QColor(24, 30, 80), QColor(70, 40, 110));
  const QImage layer = Chrome(100, 75, scale, [](QPainter& p) {
    // A fixed seed. The 40 confetti pieces cycle through five colours and land within x 2 to 98
    // and y 2 to 50.
    Rng rng(0xC0FFEEull);
    const QColor confetti[5] = {pal::kRed, pal::kYellow, pal::kGreen, pal::kCyan, pal::kPink};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
      p.setBrush(confetti[i % 5]);
      p.save();
      p.translate(rng.Real(2, 98), rng.Real(2, 50));
      p.rotate(rng.Real(0, 180));
      p.drawRect(QRectF(-1.2, -0.6, 2.4, 1.2));
      p.restore();
    }
    // The 18-unit podium is scaled 4 × 3.2 to 72 wide from x 14; the winner's step spans x 40 to
    // 60, with its top at y 32.4.
    p.translate(14, 18);
    p.scale(4.0, 3.2);
    Podium(p);
  });
  QPainter p(&img);
  p.drawImage(0, 0, layer);
  // The cup on the winner's step.
  const QImage cup = Chrome(100, 75, scale, [](QPainter& q) {
    QLinearGradient g(38, 0, 62, 0);
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(0.5, pal::kGold);
    g.setColorAt(1, QColor(150, 96, 20));
    q.setPen(QPen(QColor(110, 70, 10), 0.6));
    q.setBrush(g);
    QPainterPath bowl;
    bowl.moveTo(41, 6);
    bowl.lineTo(59, 6);
    bowl.cubicTo(59, 17, 54, 21, 50, 21);
    bowl.cubicTo(46, 21, 41, 17, 41, 6);
    q.drawPath(bowl);
    q.setBrush(Qt::NoBrush);
    q.setPen(QPen(pal::kGold, 1.6));
    // The handles: the left half-arc covers 90 to 270 degrees and the right one -90 to 90.
    q.drawArc(QRectF(36, 8, 7, 8), 90 * 16, 180 * 16);
    q.drawArc(QRectF(57, 8, 7, 8), -90 * 16, 180 * 16);
    q.setPen(QPen(QColor(110, 70, 10), 0.6));
    q.setBrush(g);
    q.drawRect(QRectF(48.5, 21, 3, 4));
    q.drawRect(QRectF(44, 25, 12, 3));
  });
  p.drawImage(0, 0, cup);
  p.end();
  return img;
}

}  // namespace

// The four output folders are created first; each later write ends the program on failure.
void WriteSmallPictures(const std::string& dir) {
  EnsureDir(dir + "/toolbar");
  EnsureDir(dir + "/icons");
  EnsureDir(dir + "/pictures");
  EnsureDir(dir + "/buttons");
  // The window's pictures at 1x, 2x and 3x: each drawn afresh at its scale, never enlarged.
  for (int scale = 1; scale <= 3; ++scale) {
    auto tool = [&](const char* name, int w, int h, const std::function<void(QPainter&)>& draw) {
      // Toolbar pictures are saved with alpha.
      SavePng(Chrome(w, h, scale, draw), ScaledName(dir + "/toolbar", name, scale), false);
    };
    tool("start", 18, 18, [](QPainter& p) { BombPicture(p, 18); });
    tool("pause", 18, 18, Cup);
    // One 32 × 16 strip: the enabled speaker in the left half and the disabled one in the right.
    tool("sound", 32, 16, [](QPainter& p) {
      Speaker(p, true);
      p.translate(16, 0);
      Speaker(p, false);
    });
    tool("highscore", 18, 18, Podium);
    tool("exit", 18, 18, Door);
    tool("tongue", 15, 15, [](QPainter& p) { Lips(p, 15); });
    tool("rules", 18, 18, [](QPainter& p) {
      Ball(p, QPointF(8.8, 8.8), 8.0, pal::kRed);
      Glyph(p, QStringLiteral("\u00a7"), kDejaVu, 12.5, false, QPointF(8.8, 9.0), pal::kWhite);
    });
    tool("info", 18, 18, [](QPainter& p) {
      Ball(p, QPointF(8.8, 8.8), 8.0, pal::kBlue);
      Glyph(p, QStringLiteral("i"), kSerif, 14.0, false, QPointF(8.8, 9.0), pal::kWhite);
    });
    tool("pelmora", 26, 20,
         [](QPainter& p) { DrawEmblemCreature(p, QRectF(4.5, 0.5, 17.5, 19), true); });

    // These pictures have full backgrounds, so they are saved opaque.
    SavePng(Splash(scale), ScaledName(dir + "/pictures", "splash", scale), true);
    SavePng(About(scale), ScaledName(dir + "/pictures", "about", scale), true);
    SavePng(HighScores(scale), ScaledName(dir + "/pictures", "highscore", scale), true);

    auto button = [&](const char* name, int w, int h, const std::function<void(QPainter&)>& draw) {
      SavePng(Chrome(w, h, scale, draw), ScaledName(dir + "/buttons", name, scale), false);
    };
    button("english", 24, 18,
           [](QPainter& p) { SpeechBubble(p, QStringLiteral("EN"), pal::kBlue); });
    button("german", 24, 18,
           [](QPainter& p) { SpeechBubble(p, QStringLiteral("DE"), QColor(214, 120, 20)); });
    button("ok", 16, 16, [](QPainter& p) { Tick(p, QRectF(1, 1, 14, 14), pal::kGreen); });
    button("cancel", 16, 16, [](QPainter& p) { Cross(p, QRectF(1, 1, 14, 14), pal::kRed); });
    button("yes", 16, 16, [](QPainter& p) {
      Ball(p, QPointF(7.8, 7.8), 7.0, pal::kGreen);
      Tick(p, QRectF(3.5, 3.5, 9, 9), pal::kWhite);
    });
    button("no", 16, 16, [](QPainter& p) {
      Ball(p, QPointF(7.8, 7.8), 7.0, pal::kRed);
      Cross(p, QRectF(3.0, 3.0, 9.6, 9.6), pal::kWhite);
    });
    button("tongue", 16, 16, [](QPainter& p) {
      p.translate(0, 1);
      Lips(p, 16);
    });
  }

  // The first four sizes use the hand-placed pixel layouts, and the rest use the scaled render.
  for (int s : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SavePng(MakeProgramIcon(s), dir + "/icons/morvane-" + std::to_string(s) + ".png", false);
  }
  const std::string svg = ProgramIconSvg(), svgPath = dir + "/icons/morvane.svg";
  QFile file(QString::fromStdString(svgPath));
  // A failed open or a short write both stop the program with status 1, as SavePng does.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(svg.data(), static_cast<qint64>(svg.size())) != static_cast<qint64>(svg.size())) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", svgPath.c_str());
    std::exit(1);
  }
}

}  // namespace morvane::assetgen
