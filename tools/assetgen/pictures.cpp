// PictureSheet: thirty heaps of gift parcels, each inside its picture's tile shape, with the
// heap's black silhouette as the covered state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/tables.h"
#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Gift {
  double x = 0, y = 0, w = 0, h = 0;  // the front face
  double dx = 0, dy = 0;              // depth: the top and side faces recede up and right
  bool round = false;                 // a round hat box instead of a square parcel
  bool bow = false;
  int pattern = 0;  // 0 plain, 1 stripes, 2 dots, 3 checks, 4 stars, 5 diagonal stripes
  QColor paper, ink, ribbon;

  double BowSize() const { return bow ? std::clamp(w * 0.2, 2.5, 5.5) : 0.0; }
  QRectF Bounds() const {
    const double b = BowSize();
    return QRectF(x, y - dy - b * 0.9, w + dx, h + dy + b * 0.9);
  }
  double Bottom() const { return y + h; }
};

struct Scheme {
  std::array<QColor, 4> papers;
  std::array<QColor, 2> ribbons;
};

std::vector<Scheme> Schemes() {
  using namespace pal;
  const QColor silver(226, 228, 236);
  return {
      {{kRed, kGreen, kGold, kWhite}, {kGold, kWhite}},
      {{kBlue, kCyan, kWhite, kNavy}, {silver, kYellow}},
      {{kPink, kPurple, kWhite, kMagenta}, {kGold, kWhite}},
      {{kYellow, kOrange, kRed, kBrown}, {kGreen, kWhite}},
      {{kGreen, kYellow, kCyan, kBlue}, {kRed, kWhite}},
      {{kRed, kWhite, kBlue, kNavy}, {kYellow, kWhite}},
      {{kPurple, kGold, kNavy, kPink}, {kGold, silver}},
      {{kOrange, kCyan, kWhite, kBlue}, {kRed, kNavy}},
      {{kMagenta, kYellow, kGreen, kCyan}, {kWhite, kBlue}},
      {{kGreenDark, kRed, kPaper, kGold}, {kRed, kGold}},
  };
}

// A mask of allowed pixels with a summed-area table, so "does this rectangle fit" is cheap.
class Region {
 public:
  Region(int w, int h, const std::function<bool(int, int)>& in)
      : w_(w), h_(h), sum_((w + 1) * (h + 1), 0) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        sum_[(y + 1) * (w + 1) + x + 1] = (in(x, y) ? 1 : 0) + sum_[y * (w + 1) + x + 1] +
                                          sum_[(y + 1) * (w + 1) + x] - sum_[y * (w + 1) + x];
      }
    }
  }
  // Every pixel that the rectangle touches, grown by `margin`, is allowed.
  bool Fits(const QRectF& r, int margin) const {
    const int x0 = static_cast<int>(std::floor(r.left())) - margin;
    const int y0 = static_cast<int>(std::floor(r.top())) - margin;
    const int x1 = static_cast<int>(std::ceil(r.right())) + margin;
    const int y1 = static_cast<int>(std::ceil(r.bottom())) + margin;
    if (x0 < 0 || y0 < 0 || x1 > w_ || y1 > h_) return false;
    return Count(x0, y0, x1, y1) == (x1 - x0) * (y1 - y0);
  }
  int Count(int x0, int y0, int x1, int y1) const {
    const int W = w_ + 1;
    return sum_[y1 * W + x1] - sum_[y0 * W + x1] - sum_[y1 * W + x0] + sum_[y0 * W + x0];
  }

 private:
  int w_, h_;
  std::vector<int> sum_;
};

QPolygonF TopFace(const Gift& g) {
  return QPolygonF() << QPointF(g.x, g.y) << QPointF(g.x + g.dx, g.y - g.dy)
                     << QPointF(g.x + g.w + g.dx, g.y - g.dy) << QPointF(g.x + g.w, g.y);
}

QPolygonF SideFace(const Gift& g) {
  return QPolygonF() << QPointF(g.x + g.w, g.y) << QPointF(g.x + g.w + g.dx, g.y - g.dy)
                     << QPointF(g.x + g.w + g.dx, g.y + g.h - g.dy)
                     << QPointF(g.x + g.w, g.y + g.h);
}

void Star(QPainter& p, QPointF c, double r) {
  QPolygonF s;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double rr = (i % 2) ? r * 0.45 : r;
    s << c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
  }
  p.drawPolygon(s);
}

void DrawPattern(QPainter& p, const Gift& g, const QRectF& face) {
  p.save();
  p.setClipRect(face, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(g.ink);
  const double s = std::clamp(g.w / 6.0, 2.6, 4.5);
  switch (g.pattern) {
    case 1:
      for (double x = face.left() + s * 0.5; x < face.right(); x += s * 2)
        p.drawRect(QRectF(x, face.top(), s * 0.8, face.height()));
      break;
    case 2:
      for (double y = face.top() + s * 0.6, row = 0; y < face.bottom() + s; y += s * 1.3, ++row) {
        for (double x = face.left() + s * (0.6 + 0.7 * (static_cast<int>(row) % 2));
             x < face.right() + s; x += s * 1.4) {
          p.drawEllipse(QPointF(x, y), s * 0.3, s * 0.3);
        }
      }
      break;
    case 3:
      for (double y = face.top(), row = 0; y < face.bottom(); y += s, ++row) {
        for (double x = face.left() + (static_cast<int>(row) % 2) * s; x < face.right();
             x += 2 * s) {
          p.drawRect(QRectF(x, y, s, s));
        }
      }
      break;
    case 4:
      for (double y = face.top() + s * 0.9, row = 0; y < face.bottom() + s; y += s * 1.8, ++row) {
        for (double x = face.left() + s * (0.9 + 0.9 * (static_cast<int>(row) % 2));
             x < face.right() + s; x += s * 1.8) {
          Star(p, QPointF(x, y), s * 0.5);
        }
      }
      break;
    case 5:
      for (double x = face.left() - face.height(); x < face.right(); x += s * 2) {
        QPolygonF band;
        band << QPointF(x, face.bottom()) << QPointF(x + face.height(), face.top())
             << QPointF(x + face.height() + s * 0.8, face.top())
             << QPointF(x + s * 0.8, face.bottom());
        p.drawPolygon(band);
      }
      break;
    default:
      break;
  }
  p.restore();
}

void DrawBow(QPainter& p, const Gift& g, QPointF c) {
  const double b = g.BowSize();
  const QColor rib = g.ribbon, dark = Shade(g.ribbon, 0.6);
  p.setPen(QPen(dark, 0.35));
  p.setBrush(Shade(rib, 0.85));
  // Two tails, then two loops and the knot.
  QPolygonF tl, tr;
  tl << c << c + QPointF(-b * 0.6, b * 0.55) << c + QPointF(-b * 0.3, b * 0.6);
  tr << c << c + QPointF(b * 0.6, b * 0.55) << c + QPointF(b * 0.3, b * 0.6);
  p.drawPolygon(tl);
  p.drawPolygon(tr);
  for (int s : {-1, 1}) {
    p.save();
    p.translate(c);
    p.rotate(s * 28.0);
    QRadialGradient lg(QPointF(s * b * 0.4, -b * 0.55), b * 0.8);
    lg.setColorAt(0, Shade(rib, 1.3));
    lg.setColorAt(1, rib);
    p.setBrush(lg);
    p.drawEllipse(QPointF(s * b * 0.5, -b * 0.32), b * 0.55, b * 0.36);
    p.setBrush(dark);
    p.drawEllipse(QPointF(s * b * 0.42, -b * 0.3), b * 0.18, b * 0.12);
    p.restore();
  }
  p.setBrush(Shade(rib, 1.1));
  p.drawEllipse(c, b * 0.2, b * 0.17);
}

void DrawRoundBox(QPainter& p, const Gift& g) {
  const double rx = g.w / 2, ry = std::max(1.5, g.dy);
  const double cx = g.x + rx;
  const QColor edge = Shade(g.paper, 0.45);
  QPainterPath body;
  body.moveTo(g.x, g.y);
  body.lineTo(g.x, g.y + g.h - ry);
  body.arcTo(QRectF(g.x, g.y + g.h - 2 * ry, g.w, 2 * ry), 180, 180);
  body.lineTo(g.x + g.w, g.y);
  body.closeSubpath();
  QLinearGradient side(g.x, 0, g.x + g.w, 0);
  side.setColorAt(0, Shade(g.paper, 1.12));
  side.setColorAt(0.35, g.paper);
  side.setColorAt(1, Shade(g.paper, 0.62));
  p.setPen(QPen(edge, 0.45));
  p.setBrush(side);
  p.drawPath(body);
  if (g.pattern) {
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    DrawPattern(p, g, QRectF(g.x, g.y, g.w, g.h));
    // Darken the pattern towards the shaded side, as the paper is.
    QLinearGradient shade(g.x, 0, g.x + g.w, 0);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(body);
    p.restore();
  }
  // A band round the box and the lid.
  p.setPen(Qt::NoPen);
  p.setBrush(g.ribbon);
  const double rw = std::clamp(g.h * 0.16, 1.2, 2.8);
  QPainterPath band;
  band.addRect(QRectF(g.x, g.y + g.h * 0.55 - rw / 2, g.w, rw));
  p.save();
  p.setClipPath(body, Qt::IntersectClip);
  p.drawPath(band);
  p.restore();
  QLinearGradient lid(g.x, g.y - ry, g.x + g.w, g.y + ry);
  lid.setColorAt(0, Shade(g.paper, 1.35));
  lid.setColorAt(1, Shade(g.paper, 1.0));
  p.setPen(QPen(edge, 0.45));
  p.setBrush(lid);
  p.drawEllipse(QPointF(cx, g.y), rx, ry);
  if (g.bow) DrawBow(p, g, QPointF(cx, g.y));
}

void DrawGift(QPainter& p, const Gift& g) {
  if (g.round) {
    DrawRoundBox(p, g);
    return;
  }
  const QColor edge = Shade(g.paper, 0.42);
  const QRectF front(g.x, g.y, g.w, g.h);
  const QPen outline(edge, 0.45, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  // Faces: the top catches the light, the right side is in shade.
  p.setPen(outline);
  p.setBrush(Shade(g.paper, 1.28));
  p.drawPolygon(TopFace(g));
  p.setBrush(Shade(g.paper, 0.62));
  p.drawPolygon(SideFace(g));
  QLinearGradient fg(front.topLeft(), front.bottomRight());
  fg.setColorAt(0, Shade(g.paper, 1.08));
  fg.setColorAt(1, Shade(g.paper, 0.86));
  p.setBrush(fg);
  p.drawRect(front);
  DrawPattern(p, g, front.adjusted(0.25, 0.25, -0.25, -0.25));
  // Ribbon: crosswise over the front, over the top and down the side.
  const double rw = std::clamp(std::min(g.w, g.h) * 0.16, 1.1, 3.0);
  const double mx = g.x + g.w / 2, my = g.y + g.h / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(g.ribbon);
  p.drawRect(QRectF(mx - rw / 2, g.y, rw, g.h));
  p.drawRect(QRectF(g.x, my - rw / 2, g.w, rw));
  p.setBrush(Shade(g.ribbon, 1.2));
  p.drawPolygon(QPolygonF() << QPointF(mx - rw / 2, g.y) << QPointF(mx - rw / 2 + g.dx, g.y - g.dy)
                            << QPointF(mx + rw / 2 + g.dx, g.y - g.dy)
                            << QPointF(mx + rw / 2, g.y));
  p.drawPolygon(QPolygonF() << QPointF(g.x + g.dx / 2 - rw * 0.35, g.y - g.dy / 2 - rw * 0.35)
                            << QPointF(g.x + g.w + g.dx / 2 - rw * 0.35, g.y - g.dy / 2 - rw * 0.35)
                            << QPointF(g.x + g.w + g.dx / 2 + rw * 0.35, g.y - g.dy / 2 + rw * 0.35)
                            << QPointF(g.x + g.dx / 2 + rw * 0.35, g.y - g.dy / 2 + rw * 0.35));
  p.setBrush(Shade(g.ribbon, 0.7));
  p.drawPolygon(QPolygonF() << QPointF(g.x + g.w, my - rw / 2)
                            << QPointF(g.x + g.w + g.dx, my - rw / 2 - g.dy)
                            << QPointF(g.x + g.w + g.dx, my + rw / 2 - g.dy)
                            << QPointF(g.x + g.w, my + rw / 2));
  // Crisp edges again over the ribbon ends.
  p.setPen(outline);
  p.setBrush(Qt::NoBrush);
  p.drawRect(front);
  p.drawPolygon(TopFace(g));
  p.drawPolygon(SideFace(g));
  // A soft highlight along the lit top edge of the front.
  p.setPen(QPen(QColor(255, 255, 255, 90), 0.5));
  p.drawLine(QPointF(g.x + 0.5, g.y + 0.5), QPointF(g.x + g.w - 0.5, g.y + 0.5));
  if (g.bow) DrawBow(p, g, QPointF(mx + g.dx / 2, g.y - g.dy / 2));
}

// Fills a region with a heap of gifts until every cell of its grid is mostly covered.
std::vector<Gift> PackGifts(const Region& region, const std::vector<QRect>& cells, Rng& rng,
                            const Scheme& scheme, double roundShare, double patternShare,
                            double maxSize) {
  const int w = 512, h = 512;
  QImage cover(w, h, QImage::Format_Grayscale8);
  cover.fill(0);
  std::vector<Gift> gifts;
  auto coverage = [&](const QRect& c) {
    int n = 0;
    for (int y = c.top(); y <= c.bottom(); ++y) {
      const uchar* row = cover.constScanLine(y);
      for (int x = c.left(); x <= c.right(); ++x) n += row[x] ? 1 : 0;
    }
    return n / static_cast<double>(c.width() * c.height());
  };
  std::vector<double> cov(cells.size(), 0.0);
  std::vector<int> tries(cells.size(), 0);
  for (int iter = 0; iter < 40000; ++iter) {
    // Cells still bare enough are open; the lowest come first so the heap grows upwards, and a
    // cell that keeps refusing parcels is given up once it is mostly covered.
    auto open = [&](size_t i) { return cov[i] < 0.9 && tries[i] < (cov[i] < 0.7 ? 3000 : 400); };
    int target = -1;
    const bool lowest = rng.Unit() < 0.7;
    int seen = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (!open(i)) continue;
      ++seen;
      if (target < 0 || (lowest ? cells[i].top() > cells[target].top() : rng.Int(1, seen) == 1)) {
        target = static_cast<int>(i);
      }
    }
    if (target < 0) break;
    const int failures = tries[target]++;
    const double shrink = std::max(0.25, 1.0 - failures / 150.0);
    Gift g;
    g.round = rng.Unit() < roundShare;
    g.w = rng.Real(13.0, maxSize) * shrink;
    g.h = g.w * rng.Real(g.round ? 0.8 : 0.55, g.round ? 1.2 : 0.95);
    g.w = std::max(g.w, 5.0);
    g.h = std::max(g.h, 4.5);
    const double depth = std::clamp(g.w * rng.Real(0.18, 0.3), 1.6, 7.0);
    g.dx = g.round ? 0.0 : depth;
    g.dy = g.round ? std::max(1.5, g.w * 0.16) : depth * 0.75;
    g.bow = g.w >= 9 && rng.Unit() < 0.55;
    const QRect& c = cells[target];
    const QRectF b0 = g.Bounds();
    const double bx = c.left() + rng.Real(-b0.width() + 5, c.width() - 5);
    const double by = c.top() + rng.Real(-b0.height() + 5, c.height() - 5);
    g.x = bx + (g.x - b0.left());
    g.y = by + (g.y - b0.top());
    const QRectF b = g.Bounds();
    if (!region.Fits(b, 1)) continue;
    // Worth adding only if it covers enough that is still bare.
    int bare = 0, all = 0;
    for (int y = static_cast<int>(b.top()); y < static_cast<int>(std::ceil(b.bottom())); ++y) {
      for (int x = static_cast<int>(b.left()); x < static_cast<int>(std::ceil(b.right())); ++x) {
        ++all;
        bare += cover.pixel(x, y) & 0xFF ? 0 : 1;
      }
    }
    if (bare < all * (failures > 400 ? 0.12 : 0.3)) continue;
    tries[target] = std::max(0, tries[target] - 20);
    g.paper = scheme.papers[rng.Int(0, 3)];
    g.ribbon = scheme.ribbons[rng.Int(0, 1)];
    if (g.ribbon == g.paper)
      g.ribbon = scheme.ribbons[0] == g.paper ? scheme.ribbons[1] : scheme.ribbons[0];
    g.pattern = rng.Unit() < patternShare ? rng.Int(1, 5) : 0;
    QColor ink = scheme.papers[rng.Int(0, 3)];
    if (ink == g.paper) ink = Shade(g.paper, g.paper.lightness() > 150 ? 0.7 : 1.45);
    g.ink = ink;
    gifts.push_back(g);
    {
      QPainter p(&cover);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      if (g.round) {
        p.drawRect(QRectF(g.x, g.y, g.w, g.h - g.dy));
        p.drawEllipse(QPointF(g.x + g.w / 2, g.y), g.w / 2, g.dy);
        p.drawEllipse(QPointF(g.x + g.w / 2, g.y + g.h - g.dy), g.w / 2, g.dy);
      } else {
        p.drawRect(QRectF(g.x, g.y, g.w, g.h));
        p.drawPolygon(TopFace(g));
        p.drawPolygon(SideFace(g));
      }
    }
    for (size_t i = 0; i < cells.size(); ++i) cov[i] = coverage(cells[i]);
  }
  // Higher parcels lie behind: draw from the top of the heap down to its front.
  std::stable_sort(gifts.begin(), gifts.end(),
                   [](const Gift& a, const Gift& b) { return a.Bottom() < b.Bottom(); });
  return gifts;
}

QImage RenderHeap(const std::vector<Gift>& gifts, int w, int h, const QPainterPath& clip, Rng& rng,
                  int sparkles) {
  return Supersample(w, h, QColor(0, 0, 0, 0), [&](QPainter& p) {
    p.setClipPath(clip);
    for (const Gift& g : gifts) DrawGift(p, g);
    // A few glints on the wrapping make the heap shine.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < sparkles && !gifts.empty(); ++i) {
      const Gift& g = gifts[rng.Int(0, static_cast<int>(gifts.size()) - 1)];
      const QPointF c(g.x + g.w * rng.Real(0.15, 0.4), g.y + g.h * rng.Real(0.15, 0.35));
      p.setBrush(QColor(255, 255, 255, 220));
      Star(p, c, 1.6);
    }
  });
}

}  // namespace

void DrawGiftHeap(QPainter& painter, const QRectF& area, std::uint64_t seed, int paletteIndex) {
  // A mound: a half ellipse standing on the bottom edge of the area.
  const int w = static_cast<int>(area.width()), h = static_cast<int>(area.height());
  auto inMound = [w, h](int x, int y) {
    const double u = (x + 0.5 - w / 2.0) / (w / 2.0), v = (h - (y + 0.5)) / static_cast<double>(h);
    return u * u + v * v < 1.0;
  };
  Region region(w, h, inMound);
  std::vector<QRect> cells;
  for (int y = 0; y + 10 <= h; y += 10) {
    for (int x = 0; x + 10 <= w; x += 10) {
      if (region.Fits(QRectF(x, y, 10, 10), 0)) cells.emplace_back(x, y, 10, 10);
    }
  }
  Rng rng(seed);
  const std::vector<Scheme> schemes = Schemes();
  const std::vector<Gift> gifts =
      PackGifts(region, cells, rng, schemes[paletteIndex % schemes.size()], 0.15, 0.55,
                std::min(40.0, w / 3.0));
  QPainterPath clip;
  clip.addRect(0, 0, w, h);
  const QImage heap = RenderHeap(gifts, w, h, clip, rng, 3);
  painter.drawImage(area.topLeft(), heap);
}

QImage MakePictureSheet(const QImage& background) {
  const QImage brick = background.copy(354, 190, 120, 120).convertToFormat(QImage::Format_RGB32);
  QImage sheet(1200, 720, QImage::Format_RGB32);
  const std::vector<Scheme> schemes = Schemes();
  for (int pic = 0; pic < kPictures; ++pic) {
    const Shape& shape = ShapeTable[pic];
    auto inShape = [&shape](int x, int y) {
      const int tx = x / 15, ty = y / 15;
      if (x < 0 || y < 0 || tx > 7 || ty > 7) return false;
      return tx >= shape[ty].first && tx < shape[ty].first + shape[ty].count;
    };
    Region region(120, 120, inShape);
    std::vector<QRect> cells;
    QPainterPath clip;
    for (int ty = 0; ty < 8; ++ty) {
      for (int c = 0; c < shape[ty].count; ++c) {
        cells.emplace_back((shape[ty].first + c) * 15, ty * 15, 15, 15);
        clip.addRect(QRectF(cells.back()));
      }
    }
    clip = clip.simplified();
    Rng rng(0x51C7'0000ull + static_cast<std::uint64_t>(pic) * 7919);
    // Each picture has its own colours and its own mix of box shapes and wrappings.
    Scheme scheme = schemes[pic % schemes.size()];
    if (pic >= 10) std::swap(scheme.papers[0], scheme.papers[pic % 4]);
    if (pic >= 20) std::swap(scheme.ribbons[0], scheme.ribbons[1]);
    const double roundShare = (pic % 3 == 0) ? 0.3 : (pic % 3 == 1 ? 0.08 : 0.0);
    const double patternShare = 0.35 + 0.15 * (pic % 4);
    const double maxSize = 26.0 + 4.0 * (pic % 3);
    const std::vector<Gift> gifts =
        PackGifts(region, cells, rng, scheme, roundShare, patternShare, maxSize);
    const QImage heap = RenderHeap(gifts, 120, 120, clip, rng, 2 + pic % 3);
    const int x0 = 120 * (pic % 10), y0 = 240 * (pic / 10);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const QRgb b = brick.pixel(x, y);
        const QRgb s = heap.pixel(x, y);  // premultiplied
        const int a = qAlpha(s);
        if (a > 0 && !inShape(x, y)) {
          std::fprintf(stderr, "assetgen: picture %d spills out of its shape at %d,%d\n", pic, x,
                       y);
          std::exit(1);
        }
        auto over = [a](int src, int dst) {
          return std::clamp(src + (dst * (255 - a) + 127) / 255, 0, 255);
        };
        sheet.setPixel(
            x0 + x, y0 + 120 + y,
            qRgb(over(qRed(s), qRed(b)), over(qGreen(s), qGreen(b)), over(qBlue(s), qBlue(b))));
        sheet.setPixel(x0 + x, y0 + y, a > 0 ? qRgb(0, 0, 0) : b);
      }
    }
    // Every tile of the shape must be mostly heap, or the silhouette would mislead.
    for (const QRect& c : cells) {
      int black = 0;
      for (int y = c.top(); y <= c.bottom(); ++y) {
        for (int x = c.left(); x <= c.right(); ++x) black += qAlpha(heap.pixel(x, y)) > 0 ? 1 : 0;
      }
      if (black < 225 * 0.6) {
        std::fprintf(stderr, "assetgen: picture %d covers only %d of 225 pixels of tile (%d,%d)\n",
                     pic, black, c.left() / 15, c.top() / 15);
        std::exit(1);
      }
    }
  }
  return sheet;
}

}  // namespace morvane::assetgen
