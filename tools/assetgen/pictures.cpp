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
constexpr int kSolid = 100;  // alpha from which a pixel counts as heap

struct Gift {
  double x = 0, y = 0, w = 0, h = 0;  // the front face
  double dx = 0, dy = 0;              // depth: the top and side faces recede up and right
  bool round = false;                 // a round hat box instead of a square parcel
  bool bow = false;
  int pattern = 0;  // 0 plain, 1 stripes, 2 dots, 3 checks, 4 stars, 5 diagonal stripes
  QColor paper, ink, ribbon;
  QRectF backing;  // the crevices around the parcel inside the heap, drawn dark behind it

  double BowSize() const { return bow ? std::clamp(w * 0.26, 3.0, 7.0) : 0.0; }
  QRectF Bounds() const {
    const double b = BowSize();
    const double lid = round ? 0.0 : 1.0;  // a square box's lid is a little wider than the box
    return QRectF(x - lid, y - dy - b * 0.9, w + dx + 2 * lid, h + dy + b * 0.9);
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
  // Seen from the front: a box with a lid, a ribbon down the middle and a bow on top.
  const QColor edge = Shade(g.paper, 0.3);
  const QPen outline(edge, 0.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  const double lid = std::clamp(g.h * 0.24, 2.2, 5.0);
  const QRectF body(g.x, g.y + lid, g.w, g.h - lid);
  const QRectF top(g.x - 1.0, g.y, g.w + 2.0, lid);
  QLinearGradient fg(body.topLeft(), body.bottomRight());
  fg.setColorAt(0, Shade(g.paper, 1.12));
  fg.setColorAt(1, Shade(g.paper, 0.78));
  p.setPen(outline);
  p.setBrush(fg);
  p.drawRect(body);
  DrawPattern(p, g, body.adjusted(0.3, 0.3, -0.3, -0.3));
  // The lid throws a little shadow on the box.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRect(QRectF(body.left(), body.top(), body.width(), 1.0));
  // The right side turns away from the light.
  p.setBrush(QColor(0, 0, 0, 45));
  p.drawRect(QRectF(body.right() - std::max(1.5, g.w * 0.16), body.top(), std::max(1.5, g.w * 0.16),
                    body.height()));
  QLinearGradient lg(top.topLeft(), top.bottomLeft());
  lg.setColorAt(0, Shade(g.paper, 1.35));
  lg.setColorAt(1, Shade(g.paper, 0.95));
  p.setPen(outline);
  p.setBrush(lg);
  p.drawRect(top);
  const double rw = std::clamp(g.w * 0.16, 1.3, 3.6);
  const double mx = g.x + g.w / 2;
  QLinearGradient rg(mx - rw / 2, 0, mx + rw / 2, 0);
  rg.setColorAt(0, Shade(g.ribbon, 1.2));
  rg.setColorAt(1, Shade(g.ribbon, 0.8));
  p.setPen(QPen(Shade(g.ribbon, 0.5), 0.35));
  p.setBrush(rg);
  p.drawRect(QRectF(mx - rw / 2, g.y, rw, g.h));
  if (g.w > 18 && g.h > 14) {
    p.setBrush(Shade(g.ribbon, 0.95));
    p.drawRect(QRectF(g.x, body.center().y() - rw * 0.4, g.w, rw * 0.8));
  }
  // A glint on the lid's lit corner.
  p.setPen(QPen(QColor(255, 255, 255, 120), 0.5));
  p.drawLine(QPointF(top.left() + 0.6, top.top() + 0.6),
             QPointF(top.left() + top.width() * 0.4, top.top() + 0.6));
  if (g.bow) DrawBow(p, g, QPointF(mx, g.y + 0.3));
}

void Dress(Gift& g, Rng& rng, const Scheme& scheme, double patternShare) {
  g.paper = scheme.papers[rng.Int(0, 3)];
  g.ribbon = scheme.ribbons[rng.Int(0, 1)];
  if (g.ribbon == g.paper)
    g.ribbon = scheme.ribbons[0] == g.paper ? scheme.ribbons[1] : scheme.ribbons[0];
  g.pattern = (g.w >= 14 && rng.Unit() < patternShare) ? rng.Int(1, 5) : 0;
  QColor ink = scheme.papers[rng.Int(0, 3)];
  if (ink == g.paper) ink = Shade(g.paper, g.paper.lightness() > 150 ? 0.7 : 1.45);
  g.ink = ink;
}

void Proportion(Gift& g, double w, double h, bool round) {
  g.round = round;
  g.w = w;
  g.h = h;
  g.dx = 0.0;
  g.dy = round ? std::max(1.5, w * 0.16) : 0.0;
}

// Builds a heap on a grid of cells: the cells are grouped into blocks of 1 to 3 by 1 to 2 cells,
// from the bottom up, and every block holds one parcel that nearly fills it. Parcels reach a
// little into the block below, so each seems to rest on the one under it, and lower rows are
// drawn first. `mask[r][c]` says which cells belong to the heap.
std::vector<Gift> BlockGifts(const std::vector<std::vector<bool>>& mask, int cell,
                             const Region& region, Rng& rng, const Scheme& scheme,
                             double roundShare, double patternShare) {
  const int rows = static_cast<int>(mask.size()), cols = static_cast<int>(mask[0].size());
  std::vector<std::vector<bool>> used(rows, std::vector<bool>(cols, false));
  auto free = [&](int r, int c) {
    return r >= 0 && c >= 0 && r < rows && c < cols && mask[r][c] && !used[r][c];
  };
  std::vector<Gift> gifts;
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = 0; c < cols; ++c) {
      if (!free(r, c)) continue;
      // Candidate block sizes, larger ones more likely, lower rows larger still.
      struct Size {
        int w, h;
        double weight;
      };
      std::vector<Size> sizes;
      for (int bh = 1; bh <= 2; ++bh) {
        for (int bw = 1; bw <= 3; ++bw) {
          bool fits = true;
          for (int dr = 0; dr < bh && fits; ++dr) {
            for (int dc = 0; dc < bw && fits; ++dc) fits = free(r - dr, c + dc);
          }
          if (!fits) continue;
          double weight = (bw == 1 && bh == 1) ? 1.0 : (bw * bh) * 1.2;
          if (bh == 2 && bw == 1) weight *= 0.2;  // tall narrow boxes look like posts
          if (bw == 3 && bh == 1) weight *= 0.6;
          sizes.push_back({bw, bh, weight});
        }
      }
      double total = 0;
      for (const Size& s : sizes) total += s.weight;
      double pick = rng.Real(0, total);
      Size chosen = sizes.front();
      for (const Size& s : sizes) {
        if ((pick -= s.weight) <= 0) {
          chosen = s;
          break;
        }
      }
      for (int dr = 0; dr < chosen.h; ++dr) {
        for (int dc = 0; dc < chosen.w; ++dc) used[r - dr][c + dc] = true;
      }
      const QRectF block(c * cell, (r - chosen.h + 1) * cell, chosen.w * cell, chosen.h * cell);
      Gift g;
      const bool round = chosen.w <= 2 && rng.Unit() < roundShare;
      const double w = block.width() - (round ? 0.5 : 2.0) - rng.Real(0.0, 0.8);
      const double topGap = rng.Real(0.0, std::min(2.0, block.height() * 0.12));
      // Rest a little into the block below when there is one.
      bool below = r + 1 < rows;
      for (int dc = 0; dc < chosen.w && below; ++dc) below = mask[r + 1][c + dc];
      const double h = block.height() - topGap - 1.0 + (below ? 2.0 : 0.0);
      Proportion(g, w, h, round);
      g.x = block.left() + (block.width() - w) / 2 + rng.Real(-0.8, 0.8);
      g.y = block.top() + topGap + (round ? g.dy : 0.0);
      if (round) g.h = h - g.dy;
      Dress(g, rng, scheme, patternShare);
      // A bow where it has room: above the box, inside the heap.
      g.bow = true;
      if (!region.Fits(g.Bounds(), 0) || rng.Unit() < 0.25) g.bow = false;
      if (!region.Fits(g.Bounds(), 0)) {
        // Shrink until the parcel fits its place in the heap.
        for (int k = 0; k < 12 && !region.Fits(g.Bounds(), 0); ++k) {
          g.h -= 0.7;
          g.y += 0.7;
          g.w -= 0.5;
          g.x += 0.25;
        }
      }
      // Behind the parcel, down to the bottom of its block, the heap is in deep shade.
      const double lidTop = g.round ? g.y - g.dy * 0.5 : g.y + 2.0;
      g.backing = QRectF(block.left(), std::max(block.top(), lidTop), block.width(),
                         block.bottom() - std::max(block.top(), lidTop));
      gifts.push_back(g);
    }
  }
  return gifts;
}

QImage RenderHeap(const std::vector<Gift>& gifts, int w, int h, const QPainterPath& clip, Rng& rng,
                  int sparkles) {
  return Supersample(w, h, QColor(0, 0, 0, 0), [&](QPainter& p) {
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    for (const Gift& g : gifts) {
      QLinearGradient shade(0, g.backing.top(), 0, g.backing.bottom());
      shade.setColorAt(0, QColor(58, 40, 44));
      shade.setColorAt(1, QColor(30, 20, 24));
      p.setBrush(shade);
      p.drawRect(g.backing);
    }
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
  // A mound of 12-pixel cells standing on the bottom edge of the area.
  const int cell = 12;
  const int w = static_cast<int>(area.width()), h = static_cast<int>(area.height());
  const int cols = w / cell, rows = h / cell;
  std::vector<std::vector<bool>> mask(rows, std::vector<bool>(cols, false));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const double u = (c + 0.5 - cols / 2.0) / (cols / 2.0), v = (rows - r - 0.5) / rows;
      mask[r][c] = u * u + v * v < 0.95;
    }
  }
  Region region(w, h, [&](int x, int y) {
    const int r = y / cell, c = x / cell;
    return r < rows && c < cols && mask[r][c];
  });
  Rng rng(seed);
  const std::vector<Scheme> schemes = Schemes();
  const std::vector<Gift> gifts =
      BlockGifts(mask, cell, region, rng, schemes[paletteIndex % schemes.size()], 0.15, 0.5);
  QPainterPath clip;
  clip.addRect(0, 0, w, h);
  const QImage heap = RenderHeap(gifts, w, h, clip, rng, 4);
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
    std::vector<std::vector<bool>> mask(8, std::vector<bool>(8, false));
    QPainterPath clip;
    for (int ty = 0; ty < 8; ++ty) {
      for (int c = 0; c < shape[ty].count; ++c) {
        cells.emplace_back((shape[ty].first + c) * 15, ty * 15, 15, 15);
        mask[ty][shape[ty].first + c] = true;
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
    const std::vector<Gift> gifts =
        BlockGifts(mask, 15, region, rng, scheme, roundShare, patternShare);
    const QImage heap = RenderHeap(gifts, 120, 120, clip, rng, 2 + pic % 3);
    const int x0 = 120 * (pic % 10), y0 = 240 * (pic / 10);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const QRgb b = brick.pixel(x, y);
        // Faint fringe pixels belong to the wall: heap and silhouette then cover the same pixels.
        const QRgb s = qAlpha(heap.pixel(x, y)) >= kSolid ? heap.pixel(x, y) : 0;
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
        for (int x = c.left(); x <= c.right(); ++x)
          black += qAlpha(heap.pixel(x, y)) >= kSolid ? 1 : 0;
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
