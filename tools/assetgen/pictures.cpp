// PictureSheet: thirty heaps of gift parcels, each inside its picture's tile shape, with the
// heap's solid black silhouette as the covered state; and the splash picture's block-built heap.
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

// Converts degrees to radians for the star points and the envelope tilt.
constexpr double kPi = 3.14159265358979323846;
// Compared with qAlpha of the rendered art in MakePictureSheet: a pixel with alpha of 100 or more
// out of 255 counts as solid heap. Fainter antialiased fringes are not solid, so the wall flood
// fill can reach them unless they are enclosed.
constexpr int kSolid = 100;  // alpha from which a pixel counts as heap

// One parcel of the splash heap. For a square parcel (x, y) is the top-left of the box including
// its lid, and dy stays 0. For a round box y is the centre line of its elliptical lid and dy is
// that lid's half-height, so the lid rises dy above y.
struct Gift {
  double x = 0, y = 0, w = 0, h = 0;  // the front face
  double dx = 0, dy = 0;              // depth: the top and side faces recede up and right
  bool round = false;                 // a round hat box instead of a square parcel
  bool bow = false;
  int pattern = 0;  // 0 plain, 1 stripes, 2 dots, 3 checks, 4 stars, 5 diagonal stripes
  QColor paper, ink, ribbon;
  QRectF backing;  // the crevices around the parcel inside the heap, drawn dark behind it

  // The bow grows with width but stays within 3 to 7: w=20 gives 5.2, w=8 gives 3 and w=40 gives
  // 7. A parcel without a bow gives 0.
  double BowSize() const { return bow ? std::clamp(w * 0.26, 3.0, 7.0) : 0.0; }
  // The area the parcel may paint, tested against the Region by BlockGifts. A square parcel 20
  // wide with a bow spans x-1 to x+21 and runs from y-4.68 (0.9 of the bow) down to y+h. A round
  // box also reaches dy above y for its lid.
  QRectF Bounds() const {
    const double b = BowSize();
    const double lid = round ? 0.0 : 1.0;  // a square box's lid is a little wider than the box
    return QRectF(x - lid, y - dy - b * 0.9, w + dx + 2 * lid, h + dy + b * 0.9);
  }
  double Bottom() const { return y + h; }
};

// A palette for the splash heap: Dress takes paper and pattern ink from the four papers and the
// ribbon from the two ribbons.
struct Scheme {
  std::array<QColor, 4> papers;
  std::array<QColor, 2> ribbons;
};

// Ten schemes; DrawGiftHeap picks one by paletteIndex modulo their count.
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
  // Builds a prefix-sum table one row and one column larger than the mask, so that row 0 and
  // column 0 stay zero. sum_[y*(w+1)+x] counts the allowed pixels above row y and left of column
  // x. `in` is called once for each pixel.
  Region(int w, int h, const std::function<bool(int, int)>& in)
      : w_(w), h_(h), sum_((w + 1) * (h + 1), 0) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // This pixel, plus the sums above and to the left, minus the corner block that both of
        // those include.
        sum_[(y + 1) * (w + 1) + x + 1] = (in(x, y) ? 1 : 0) + sum_[y * (w + 1) + x + 1] +
                                          sum_[(y + 1) * (w + 1) + x] - sum_[y * (w + 1) + x];
      }
    }
  }
  // Every pixel that the rectangle touches, grown by `margin`, is allowed.
  bool Fits(const QRectF& r, int margin) const {
    // Rounds outwards, so any pixel the rectangle only partly covers is also tested: a rectangle
    // from 2.3 to 5.7 across checks pixels 2 to 5. A rectangle that reaches past the mask's bounds
    // does not fit.
    const int x0 = static_cast<int>(std::floor(r.left())) - margin;
    const int y0 = static_cast<int>(std::floor(r.top())) - margin;
    const int x1 = static_cast<int>(std::ceil(r.right())) + margin;
    const int y1 = static_cast<int>(std::ceil(r.bottom())) + margin;
    if (x0 < 0 || y0 < 0 || x1 > w_ || y1 > h_) return false;
    // Fits only when the allowed-pixel count equals the area, that is, when no pixel in the box is
    // disallowed.
    return Count(x0, y0, x1, y1) == (x1 - x0) * (y1 - y0);
  }
  // Counts allowed pixels in the half-open box [x0,x1) by [y0,y1) with four table lookups. Callers
  // must keep x within 0..w and y within 0..h.
  int Count(int x0, int y0, int x1, int y1) const {
    const int W = w_ + 1;
    return sum_[y1 * W + x1] - sum_[y0 * W + x1] - sum_[y1 * W + x0] + sum_[y0 * W + x0];
  }

 private:
  int w_, h_;
  std::vector<int> sum_;
};

// Builds a five-pointed star from ten vertices 36 degrees apart, alternating between radius r and
// 0.45 r, with the first point straight up.
void Star(QPainter& p, QPointF c, double r) {
  QPolygonF s;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double rr = (i % 2) ? r * 0.45 : r;
    s << c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
  }
  p.drawPolygon(s);
}

// How a wrapping's pattern is spaced, in units of the pattern's size `s`.
struct PatternSpacing {
  double stripeStart, stripeStep, stripeWidth;         // 1: upright stripes
  double dotStart, dotRowStep, dotRowShift, dotStep;   // 2: dots, every other row shifted
  double starStart, starStep, starRowShift, starSize;  // 4: stars, likewise
  double bandStep, bandWidth;                          // 5: slanted bands
};

// The pattern of kind `pattern` (0 for a plain wrapping, 3 for a chequer) over `face` in `ink`.
void FillPattern(QPainter& p, int pattern, const QColor& ink, const QRectF& face, double s,
                 const PatternSpacing& k) {
  // Pattern 0 returns without touching the painter. Values outside 1 to 5 still save, clip and
  // restore, but draw nothing.
  if (pattern == 0) return;
  p.save();
  // The clip intersects whatever the caller has set, so round bodies and sacks keep their own
  // outline clip as well. restore then undoes the clip, pen and brush.
  p.setClipRect(face, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  switch (pattern) {
    case 1:
      // Draws upright stripes stripeWidth·s wide, one every stripeStep·s, the first starting
      // stripeStart·s in from the left edge.
      for (double x = face.left() + s * k.stripeStart; x < face.right(); x += s * k.stripeStep)
        p.drawRect(QRectF(x, face.top(), s * k.stripeWidth, face.height()));
      break;
    case 2:
      // Rows and columns run one s past the face so that dots cut by the right and bottom edges
      // still show. Odd rows start dotRowShift·s further right; row is a double counter, cast to
      // int for the parity test.
      for (double y = face.top() + s * k.dotStart, row = 0; y < face.bottom() + s;
           y += s * k.dotRowStep, ++row) {
        for (double x =
                 face.left() + s * (k.dotStart + k.dotRowShift * (static_cast<int>(row) % 2));
             x < face.right() + s; x += s * k.dotStep) {
          p.drawEllipse(QPointF(x, y), s * 0.3, s * 0.3);
        }
      }
      break;
    case 3:
      // Draws a chequer of s-by-s squares two s apart along each row, with odd rows offset by s so
      // the squares alternate.
      for (double y = face.top(), row = 0; y < face.bottom(); y += s, ++row) {
        for (double x = face.left() + (static_cast<int>(row) % 2) * s; x < face.right();
             x += 2 * s) {
          p.drawRect(QRectF(x, y, s, s));
        }
      }
      break;
    case 4:
      // Stars are laid out like the dots, using starStep both across and down.
      for (double y = face.top() + s * k.starStart, row = 0; y < face.bottom() + s;
           y += s * k.starStep, ++row) {
        for (double x =
                 face.left() + s * (k.starStart + k.starRowShift * (static_cast<int>(row) % 2));
             x < face.right() + s; x += s * k.starStep) {
          Star(p, QPointF(x, y), s * k.starSize);
        }
      }
      break;
    case 5:
      // Each band is a parallelogram rising at 45 degrees, moving face.height() to the right over
      // face.height() upward. Starting face.height() left of the face lets the first band cover
      // the bottom-left corner.
      for (double x = face.left() - face.height(); x < face.right(); x += s * k.bandStep) {
        QPolygonF band;
        band << QPointF(x, face.bottom()) << QPointF(x + face.height(), face.top())
             << QPointF(x + face.height() + s * k.bandWidth, face.top())
             << QPointF(x + s * k.bandWidth, face.bottom());
        p.drawPolygon(band);
      }
      break;
    default:
      break;
  }
  p.restore();
}

void DrawPattern(QPainter& p, const Gift& g, const QRectF& face) {
  // The unit s grows with parcel width within 2.6 to 4.5; for example w=18 gives s=3.
  constexpr PatternSpacing kGiftSpacing{.stripeStart = 0.5,
                                        .stripeStep = 2,
                                        .stripeWidth = 0.8,
                                        .dotStart = 0.6,
                                        .dotRowStep = 1.3,
                                        .dotRowShift = 0.7,
                                        .dotStep = 1.4,
                                        .starStart = 0.9,
                                        .starStep = 1.8,
                                        .starRowShift = 0.9,
                                        .starSize = 0.5,
                                        .bandStep = 2,
                                        .bandWidth = 0.8};
  FillPattern(p, g.pattern, g.ink, face, std::clamp(g.w / 6.0, 2.6, 4.5), kGiftSpacing);
}

void DrawBow(QPainter& p, const Gift& g, QPointF c) {
  // Draws the tails first so the loops cover their inner ends. Then each loop is drawn rotated 28
  // degrees out about the knot, with a radial highlight and a dark inner hole. The knot goes last,
  // over both loops.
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
  // ry falls back to 1.5 for a very flat lid. The straight sides run from the lid's centre line
  // down to where the base's half-ellipse begins, so the body ends h below y.
  const double rx = g.w / 2, ry = std::max(1.5, g.dy);
  const double cx = g.x + rx;
  const QColor edge = Shade(g.paper, 0.45);
  QPainterPath body;
  body.moveTo(g.x, g.y);
  body.lineTo(g.x, g.y + g.h - ry);
  // Sweeps the lower half of the ellipse, from the left side through the bottom to the right side.
  body.arcTo(QRectF(g.x, g.y + g.h - 2 * ry, g.w, 2 * ry), 180, 180);
  body.lineTo(g.x + g.w, g.y);
  body.closeSubpath();
  // Light on the left and shaded on the right; the pattern overlay below repeats this fall-off.
  QLinearGradient side(g.x, 0, g.x + g.w, 0);
  side.setColorAt(0, Shade(g.paper, 1.12));
  side.setColorAt(0.35, g.paper);
  side.setColorAt(1, Shade(g.paper, 0.62));
  p.setPen(QPen(edge, 0.45));
  p.setBrush(side);
  p.drawPath(body);
  // Only patterned boxes enter this block. The pattern is clipped to the body outline and then
  // darkened towards the right, up to alpha 90.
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
  // The band is 16% of the height within 1.2 to 2.8 (h=15 gives 2.4). It sits 55% of the way down
  // and is clipped to the body like the pattern.
  const double rw = std::clamp(g.h * 0.16, 1.2, 2.8);
  QPainterPath band;
  band.addRect(QRectF(g.x, g.y + g.h * 0.55 - rw / 2, g.w, rw));
  p.save();
  p.setClipPath(body, Qt::IntersectClip);
  p.drawPath(band);
  p.restore();
  // The lid ellipse, centred on y, is drawn after the body and band, so it hides the body's flat
  // top edge.
  QLinearGradient lid(g.x, g.y - ry, g.x + g.w, g.y + ry);
  lid.setColorAt(0, Shade(g.paper, 1.35));
  lid.setColorAt(1, Shade(g.paper, 1.0));
  p.setPen(QPen(edge, 0.45));
  p.setBrush(lid);
  p.drawEllipse(QPointF(cx, g.y), rx, ry);
  // The bow's knot sits at the centre of the lid.
  if (g.bow) DrawBow(p, g, QPointF(cx, g.y));
}

void DrawGift(QPainter& p, const Gift& g) {
  // Round boxes go to DrawRoundBox. A square parcel is a body under a lid strip a quarter of h
  // tall, within 2.2 to 5; for example h=20 gives 4.8.
  if (g.round) {
    DrawRoundBox(p, g);
    return;
  }
  // Seen from the front: a box with a lid, a ribbon down the middle and a bow on top.
  const QColor edge = Shade(g.paper, 0.3);
  const QPen outline(edge, 0.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  const double lid = std::clamp(g.h * 0.24, 2.2, 5.0);
  const QRectF body(g.x, g.y + lid, g.w, g.h - lid);
  // The lid overhangs the body by one pixel on each side, matching the one pixel that Gift::Bounds
  // adds for square parcels.
  const QRectF top(g.x - 1.0, g.y, g.w + 2.0, lid);
  QLinearGradient fg(body.topLeft(), body.bottomRight());
  fg.setColorAt(0, Shade(g.paper, 1.12));
  fg.setColorAt(1, Shade(g.paper, 0.78));
  p.setPen(outline);
  p.setBrush(fg);
  p.drawRect(body);
  // The pattern is inset by 0.3 so it stays within the outline's stroke.
  DrawPattern(p, g, body.adjusted(0.3, 0.3, -0.3, -0.3));
  // The lid throws a little shadow on the box.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRect(QRectF(body.left(), body.top(), body.width(), 1.0));
  // The right side turns away from the light.
  p.setBrush(QColor(0, 0, 0, 45));
  // The shaded right strip is 16% of the width but at least 1.5 px.
  p.drawRect(QRectF(body.right() - std::max(1.5, g.w * 0.16), body.top(), std::max(1.5, g.w * 0.16),
                    body.height()));
  QLinearGradient lg(top.topLeft(), top.bottomLeft());
  lg.setColorAt(0, Shade(g.paper, 1.35));
  lg.setColorAt(1, Shade(g.paper, 0.95));
  p.setPen(outline);
  p.setBrush(lg);
  p.drawRect(top);
  // The ribbon width follows the parcel width within 1.3 to 3.6 (w=20 gives 3.2). The upright
  // ribbon covers the full height, lid included.
  const double rw = std::clamp(g.w * 0.16, 1.3, 3.6);
  const double mx = g.x + g.w / 2;
  QLinearGradient rg(mx - rw / 2, 0, mx + rw / 2, 0);
  rg.setColorAt(0, Shade(g.ribbon, 1.2));
  rg.setColorAt(1, Shade(g.ribbon, 0.8));
  p.setPen(QPen(Shade(g.ribbon, 0.5), 0.35));
  p.setBrush(rg);
  p.drawRect(QRectF(mx - rw / 2, g.y, rw, g.h));
  // The cross ribbon appears only on parcels wider than 18 and taller than 14. It runs through the
  // body's middle at 80% of the ribbon width.
  if (g.w > 18 && g.h > 14) {
    p.setBrush(Shade(g.ribbon, 0.95));
    p.drawRect(QRectF(g.x, body.center().y() - rw * 0.4, g.w, rw * 0.8));
  }
  // A glint on the lid's lit corner.
  p.setPen(QPen(QColor(255, 255, 255, 120), 0.5));
  p.drawLine(QPointF(top.left() + 0.6, top.top() + 0.6),
             QPointF(top.left() + top.width() * 0.4, top.top() + 0.6));
  // The bow is drawn last so it overlaps the lid and ribbon; its knot sits 0.3 below the lid's
  // top, at the ribbon's centre.
  if (g.bow) DrawBow(p, g, QPointF(mx, g.y + 0.3));
}

// Chooses paper, ribbon, pattern and ink from the scheme using the shared rng. Every later parcel
// and the sparkles read the same stream, so the order of these draws shapes the whole heap.
void Dress(Gift& g, Rng& rng, const Scheme& scheme, double patternShare) {
  g.paper = scheme.papers[rng.Int(0, 3)];
  g.ribbon = scheme.ribbons[rng.Int(0, 1)];
  // A ribbon that matches the paper is replaced by whichever of the two ribbons differs from
  // ribbons[0]'s match.
  if (g.ribbon == g.paper)
    g.ribbon = scheme.ribbons[0] == g.paper ? scheme.ribbons[1] : scheme.ribbons[0];
  // Parcels narrower than 14 stay plain. Wider ones get a pattern from 1 to 5 with probability
  // patternShare; because && short-circuits, the rng is only drawn for wide parcels.
  g.pattern = (g.w >= 14 && rng.Unit() < patternShare) ? rng.Int(1, 5) : 0;
  QColor ink = scheme.papers[rng.Int(0, 3)];
  // Ink equal to the paper would hide the pattern, so it is replaced by a shade of the paper.
  // Light paper (lightness above 150) gets a darker shade (0.7); other paper gets a lighter one
  // (1.45).
  if (ink == g.paper) ink = Shade(g.paper, g.paper.lightness() > 150 ? 0.7 : 1.45);
  g.ink = ink;
}

void Proportion(Gift& g, double w, double h, bool round) {
  // Sets size and depth for a fresh parcel. A square parcel has no depth; a round box gets a lid
  // half-height of 16% of its width, at least 1.5 (w=20 gives 3.2). dx is left at 0.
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
  // cols is taken from row 0. Rows are scanned from the bottom and columns from the left, so each
  // block is placed after the blocks beneath it and gifts comes out ordered bottom to top.
  const int rows = static_cast<int>(mask.size()), cols = static_cast<int>(mask[0].size());
  std::vector<std::vector<bool>> used(rows, std::vector<bool>(cols, false));
  // A cell is free when it lies in the grid, belongs to the heap and has not been claimed by an
  // earlier block.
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
      // A block grows upward from row r and rightward from column c, and only shapes whose every
      // cell is free qualify. The 1 by 1 block always qualifies because cell (r, c) was just found
      // free, so sizes is never empty.
      for (int bh = 1; bh <= 2; ++bh) {
        for (int bw = 1; bw <= 3; ++bw) {
          bool fits = true;
          for (int dr = 0; dr < bh && fits; ++dr) {
            for (int dc = 0; dc < bw && fits; ++dc) fits = free(r - dr, c + dc);
          }
          if (!fits) continue;
          // Weights by block shape, width by height in cells: 1x1 is 1.0, 2x1 2.4, 3x1 2.16, 1x2
          // 0.48, 2x2 4.8 and 3x2 7.2.
          double weight = (bw == 1 && bh == 1) ? 1.0 : (bw * bh) * 1.2;
          if (bh == 2 && bw == 1) weight *= 0.2;  // tall narrow boxes look like posts
          if (bw == 3 && bh == 1) weight *= 0.6;
          sizes.push_back({bw, bh, weight});
        }
      }
      double total = 0;
      for (const Size& s : sizes) total += s.weight;
      // A roulette pick: weights are subtracted until pick is used up, and if rounding runs past
      // the end the first candidate is kept.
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
      // r is the block's bottom row, so the block starts chosen.h - 1 rows above it. A 2 by 2
      // block at r=5, c=3 with 12-pixel cells covers x 36 to 60 and y 48 to 72.
      const QRectF block(c * cell, (r - chosen.h + 1) * cell, chosen.w * cell, chosen.h * cell);
      Gift g;
      // Only blocks up to two cells wide may hold a round box. The parcel is 0.5 (round) or 2
      // (square) narrower than its block, minus up to 0.8 more at random, which leaves gaps
      // between neighbours.
      const bool round = chosen.w <= 2 && rng.Unit() < roundShare;
      const double w = block.width() - (round ? 0.5 : 2.0) - rng.Real(0.0, 0.8);
      // The gap above a parcel is random, up to 12% of the block height and at most 2.
      const double topGap = rng.Real(0.0, std::min(2.0, block.height() * 0.12));
      // Rest a little into the block below when there is one.
      bool below = r + 1 < rows;
      // below holds only when every cell under the block's bottom row belongs to the heap; the
      // grid's bottom row has nothing below it.
      for (int dc = 0; dc < chosen.w && below; ++dc) below = mask[r + 1][c + dc];
      // The parcel ends 1 above its block's bottom, or 1 below it, inside the block underneath,
      // when there is one. For a 24-pixel block with topGap 1, h is 22 standing alone or 24 when
      // resting on a block.
      const double h = block.height() - topGap - 1.0 + (below ? 2.0 : 0.0);
      Proportion(g, w, h, round);
      g.x = block.left() + (block.width() - w) / 2 + rng.Real(-0.8, 0.8);
      // A round box's lid rises dy above y, so y moves down by dy and h shrinks by dy. This keeps
      // the lid's top at the block top plus topGap and the bottom where a square parcel's would
      // be.
      g.y = block.top() + topGap + (round ? g.dy : 0.0);
      if (round) g.h = h - g.dy;
      Dress(g, rng, scheme, patternShare);
      // A bow where it has room: above the box, inside the heap.
      g.bow = true;
      // The bow stays only if the parcel with its bow fits the heap's pixels, and even then it is
      // dropped one time in four. The rng is drawn only when the fit test passes.
      if (!region.Fits(g.Bounds(), 0) || rng.Unit() < 0.25) g.bow = false;
      // Without its bow the parcel may still cross the heap's outline, for example at the dome's
      // curved top. Each step keeps the bottom and the centre in place. After twelve steps (8.4
      // shorter, 6 narrower) the parcel is kept even if it still does not fit.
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
  // Every backing is painted before any parcel, so no backing covers a parcel. Parcels follow in
  // gifts order, bottom rows first, so an upper parcel's base overlaps the parcel it rests on.
  // Everything is clipped to clip.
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
    // Each sparkle picks a random parcel, possibly the same one again, and puts a small white star
    // in its upper-left part. With no gifts, nothing is drawn.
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
  // Lays out and renders the splash heap at the area's size, truncated to whole pixels, then draws
  // it at the area's top-left. One Rng seeded from seed drives layout, wrapping and sparkles in
  // that order.
  const int w = static_cast<int>(area.width()), h = static_cast<int>(area.height());
  // Pixels beyond the last whole 12-pixel cell, on the right and at the bottom, lie outside the
  // mask.
  const int cols = w / cell, rows = h / cell;
  std::vector<std::vector<bool>> mask(rows, std::vector<bool>(cols, false));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // Across the cell centres, u runs from -1 at the left to 1 at the right, and v from 0 at the
      // bottom to 1 at the top. The test keeps a half-dome on the bottom edge: with 10 columns and
      // 5 rows, the top row keeps columns 3 to 6 and the bottom row keeps all 10.
      const double u = (c + 0.5 - cols / 2.0) / (cols / 2.0), v = (rows - r - 0.5) / rows;
      mask[r][c] = u * u + v * v < 0.95;
    }
  }
  // A pixel is allowed when its cell is in the mask.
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
  // The clip covers the whole image; four sparkles are added.
  const QImage heap = RenderHeap(gifts, w, h, clip, rng, 4);
  painter.drawImage(area.topLeft(), heap);
}

namespace {

// The level pictures: every picture its own heap, piled from the ground up. Parcels are dropped
// one by one onto the lowest part of the pile, rest a little into the top of what they land on
// and are drawn in that order, so each sits on the one below.
namespace pile {

// The enumerator order is the index order of Theme::weights and of the weight arrays, and Pile
// casts its pick index straight to Kind.
enum class Kind { Box, Kraft, HatBox, Tube, Post, Sack, Envelopes, Stack };
constexpr int kKinds = 8;

// One item of a picture's pile. body is the item's whole box: for a box it includes the top and
// side faces, for a hat box or an upright post the lid ellipse.
struct Piece {
  Kind kind = Kind::Box;
  QRectF body;      // everything but the bow, which stands above it
  double bowH = 0;  // 0: no bow
  double d = 0;     // depth of a box's top face, or the half-height of a round lid
  QColor paper, ink, ribbon, second;
  int pattern = 0;  // 0 plain, 1 stripes, 2 dots, 3 checks, 4 stars, 5 diagonal bands
  bool tag = false;
  int count = 1;  // envelopes in a bundle, boxes in a stack
  // Seeds a local Rng in DrawEnvelopes and in the Stack case, so an item's own variations do not
  // consume the pile's stream.
  std::uint64_t seed = 0;

  // Extends the body upward by the bow's height; it is the rectangle Pile tests against the
  // Region.
  QRectF Bounds() const { return body.adjusted(0, -bowH, 0, 0); }
};

// Holds the wrapping colours for one picture, its ribbons, one weight per Kind for choosing items,
// and the chance that a wrapping is patterned.
struct Theme {
  std::vector<QColor> papers;
  std::vector<QColor> ribbons;
  std::array<double, kKinds> weights;  // by Kind
  double patterned;                    // share of patterned wrappings
};

// Splits 0xRRGGBB into its three bytes; any higher bits are ignored.
QColor Hex(unsigned v) {
  return QColor((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// Mixes of parcel kinds: box, kraft, hat box, tube, post, sack, envelopes, stack.
constexpr std::array<double, kKinds> kClassic{6, 0.4, 1, 0.6, 0.2, 0.4, 0.3, 1.2};
// Weights are relative, since Pile draws up to their sum. A zero, such as kHatShop's for kraft,
// means the weighted pick never chooses that kind, though the small-gap fallback still picks
// boxes, hat boxes and envelopes.
constexpr std::array<double, kKinds> kHatShop{2, 0, 5, 0.3, 0.4, 0.2, 0.2, 0.6};
constexpr std::array<double, kKinds> kPostOffice{0.6, 5, 0.2, 2, 0.4, 0.3, 2.5, 0.3};
constexpr std::array<double, kKinds> kSacks{2, 0.6, 0.5, 1, 0.3, 4, 0.6, 0.4};
constexpr std::array<double, kKinds> kTowers{2, 0.5, 1, 0.4, 0.3, 0.2, 0.3, 5};
constexpr std::array<double, kKinds> kTubes{2, 0.5, 1, 4, 0.8, 0.3, 0.4, 0.5};
constexpr std::array<double, kKinds> kMixed{2, 1.2, 1.5, 1.2, 0.3, 1.2, 1, 1.2};

// Used as a ribbon colour. DrawBox draws kraft string in it, and DrawEnvelopes leaves out the
// bundle ribbon when the piece's ribbon equals it.
const QColor kString = Hex(0xF1E6C8);
const QColor kSilver = Hex(0xDDE3EE);
const QColor kGoldRibbon = Hex(0xE2B33C);

// Thirty themes, each given papers as 24-bit values, ribbons as colours, a kind mix and a
// patterned share. MakePictureSheet takes theme pic modulo their count.
std::vector<Theme> Themes() {
  auto t = [](std::initializer_list<unsigned> papers, std::initializer_list<QColor> ribbons,
              const std::array<double, kKinds>& mix, double patterned) {
    // Ribbons are kept as given and each paper is converted by Hex. Every theme needs at least one
    // paper and one ribbon, because Pile indexes both at random.
    Theme theme{{}, ribbons, mix, patterned};
    for (unsigned v : papers) theme.papers.push_back(Hex(v));
    return theme;
  };
  const QColor white = pal::kWhite;
  return {
      t({0xC8242B, 0x2E8B3E, 0xD9A92E, 0x1F6E3A, 0xE0463C}, {kGoldRibbon, white}, kClassic, 0.5),
      t({0x5B8FD9, 0xA9D6F5, 0xFAFCFF, 0x24407A}, {kSilver, white, Hex(0x24407A)}, kHatShop, 0.4),
      t({0xF48FB1, 0xFFFFFF, 0xC2185B, 0xFFD54F}, {white, Hex(0xC2185B), Hex(0x7FD8BE)}, kTowers, 0.6),
      t({0xC49A6C, 0xA87A4E, 0xD9B98B, 0xEEF2F7}, {kString, Hex(0xC62828)}, kPostOffice, 0.1),
      t({0xFF7043, 0x26C6DA, 0xFFEE58, 0x66BB6A}, {white, Hex(0x8E24AA)}, kSacks, 0.5),
      t({0x5E35B1, 0x1A237E, 0xF5F0E1, 0xB71C1C}, {kGoldRibbon, kSilver}, kTubes, 0.4),
      t({0xD35400, 0x8E3B1F, 0xE6B85C, 0x6B8E23}, {kString, Hex(0x5D3A1A)}, kMixed, 0.4),
      t({0x98D8C8, 0xF7B89B, 0xFFF3E0, 0x4DB6AC}, {Hex(0xFF7F6B), white}, kTowers, 0.5),
      t({0x1C2541, 0x3A506B, 0x5BC0BE, 0x0B132B}, {kGoldRibbon, kSilver, white}, kHatShop, 0.6),
      t({0xE8E2D0, 0x7FA7D9, 0xC49A6C, 0xE53935}, {kString, Hex(0x1565C0)}, kPostOffice, 0.2),
      t({0xB39DDB, 0x7E57C2, 0xE1BEE7, 0xF8F4FF}, {kGoldRibbon, Hex(0x4527A0)}, kSacks, 0.5),
      t({0xFBC02D, 0xF57F17, 0xFFF59D, 0x1E88E5}, {Hex(0x1E88E5), white}, kClassic, 0.5),
      t({0x2E7D32, 0x66BB6A, 0xA1887F, 0xE8F5E9}, {Hex(0xD32F2F), kGoldRibbon}, kTubes, 0.4),
      t({0x0277BD, 0x4FC3F7, 0xFFB300, 0xE0F7FA}, {Hex(0xFF7F6B), white}, kTowers, 0.5),
      t({0x5D4037, 0x8D6E63, 0xD7CCC8, 0xC62828}, {kGoldRibbon, Hex(0xF48FB1)}, kMixed, 0.4),
      t({0xEC407A, 0xAB47BC, 0x29B6F6, 0xD4E157}, {Hex(0xFFEB3B), white}, kHatShop, 0.6),
      t({0x2A2A2E, 0x4A4A50, 0xF5F5F5, 0xC9A227}, {kGoldRibbon, Hex(0xC62828)}, kSacks, 0.4),
      t({0xD9C3A0, 0xAD1457, 0xFCE4EC, 0x689F38}, {kGoldRibbon, white}, kMixed, 0.4),
      t({0xAD1457, 0xF06292, 0xFCE4EC, 0x689F38}, {white, kGoldRibbon}, kClassic, 0.5),
      t({0x00796B, 0xFF8F00, 0x4DB6AC, 0xFFE0B2}, {Hex(0x1A237E), white}, kTowers, 0.5),
      t({0xECEFF1, 0xB0BEC5, 0x90A4AE, 0x1565C0}, {Hex(0xD32F2F), Hex(0x1565C0)}, kTubes, 0.4),
      t({0x7CB342, 0x6A1B9A, 0xDCEDC8, 0xF3E5F5}, {white, Hex(0xC0CA33)}, kHatShop, 0.5),
      t({0xBF6F3A, 0x8C4A2F, 0xE8C39E, 0x4F8A84}, {kString, Hex(0x26A69A)}, kMixed, 0.4),
      t({0x42A5F5, 0xFFCA28, 0xFFFFFF, 0xEF5350}, {white, Hex(0xEF5350)}, kTowers, 0.6),
      t({0x880E4F, 0xD81B60, 0x4A148C, 0xF8BBD0}, {kSilver, kGoldRibbon}, kSacks, 0.5),
      t({0xE3F2FD, 0x1976D2, 0xFFCCBC, 0xFF7043}, {Hex(0x0D47A1), white}, kSacks, 0.4),
      t({0xF9A825, 0x6D4C41, 0xC0CA33, 0xE65100}, {Hex(0x2E7D32), kString}, kClassic, 0.4),
      t({0xFFCDD2, 0xFFF9C4, 0xC8E6C9, 0xBBDEFB, 0xE1BEE7}, {white, Hex(0xF06292)}, kHatShop, 0.5),
      t({0x00695C, 0xB71C1C, 0xF1F8E9, 0xFFD54F}, {kGoldRibbon, white}, kTowers, 0.4),
      t({0xC8A27A, 0x2196F3, 0xE53935, 0xFFFFFF}, {kString, Hex(0xE53935)}, kPostOffice, 0.3),
  };
}

QPen Outline(const QColor& c, double width = 0.55) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Pattern(QPainter& p, int pattern, const QColor& ink, const QRectF& face, double s) {
  // The same pattern fill as the splash heap, but every step is slightly smaller, so the pile's
  // wrappings are a little denser.
  constexpr PatternSpacing kPileSpacing{.stripeStart = 0.4,
                                        .stripeStep = 1.8,
                                        .stripeWidth = 0.7,
                                        .dotStart = 0.5,
                                        .dotRowStep = 1.2,
                                        .dotRowShift = 0.65,
                                        .dotStep = 1.3,
                                        .starStart = 0.8,
                                        .starStep = 1.7,
                                        .starRowShift = 0.85,
                                        .starSize = 0.55,
                                        .bandStep = 1.9,
                                        .bandWidth = 0.75};
  FillPattern(p, pattern, ink, face, s, kPileSpacing);
}

// A bow of two loops, two tails and a knot, its knot at `c`.
void Bow(QPainter& p, QPointF c, double b, const QColor& ribbon) {
  // The same build as DrawBow with the size passed in: tails reach 0.75 b out and 0.8 b down, and
  // loops are rotated 24 degrees. The loops' inner holes are drawn without an outline.
  const QColor dark = Shade(ribbon, 0.55);
  p.setPen(Outline(dark, 0.4));
  p.setBrush(Shade(ribbon, 0.85));
  QPolygonF tl, tr;
  tl << c << c + QPointF(-b * 0.75, b * 0.75) << c + QPointF(-b * 0.35, b * 0.8);
  tr << c << c + QPointF(b * 0.75, b * 0.75) << c + QPointF(b * 0.35, b * 0.8);
  p.drawPolygon(tl);
  p.drawPolygon(tr);
  for (int s : {-1, 1}) {
    p.save();
    p.translate(c);
    p.rotate(s * 24.0);
    QRadialGradient lg(QPointF(s * b * 0.35, -b * 0.6), b * 0.9);
    lg.setColorAt(0, Shade(ribbon, 1.35));
    lg.setColorAt(1, ribbon);
    p.setBrush(lg);
    p.drawEllipse(QPointF(s * b * 0.52, -b * 0.3), b * 0.58, b * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawEllipse(QPointF(s * b * 0.45, -b * 0.28), b * 0.2, b * 0.13);
    p.restore();
  }
  p.setPen(Outline(dark, 0.35));
  p.setBrush(Shade(ribbon, 1.1));
  p.drawEllipse(c, b * 0.24, b * 0.2);
}

// A luggage tag on a string from `from`, hanging at `at`.
void Tag(QPainter& p, QPointF from, QPointF at, double size, double angle) {
  // The string is drawn before the tag so the tag covers its end. The tag is a pentagon pointing
  // up at `at`, rotated by angle degrees about that point, size tall and 0.62 size wide, with a
  // hole and two address lines.
  p.setPen(Outline(Hex(0x3E2A1E), 0.35));
  p.drawLine(from, at);
  p.save();
  p.translate(at);
  p.rotate(angle);
  QPolygonF tag;
  const double w = size * 0.62, h = size;
  tag << QPointF(0, 0) << QPointF(w / 2, h * 0.22) << QPointF(w / 2, h) << QPointF(-w / 2, h)
      << QPointF(-w / 2, h * 0.22);
  p.setPen(Outline(Hex(0x8A6A44), 0.4));
  p.setBrush(Hex(0xFBF1D6));
  p.drawPolygon(tag);
  p.setPen(Qt::NoPen);
  p.setBrush(Hex(0x6D4C41));
  p.drawEllipse(QPointF(0, h * 0.24), size * 0.08, size * 0.08);
  p.setPen(Outline(Hex(0xC0392B), 0.45));
  p.drawLine(QPointF(-w * 0.28, h * 0.55), QPointF(w * 0.28, h * 0.55));
  p.drawLine(QPointF(-w * 0.28, h * 0.75), QPointF(w * 0.12, h * 0.75));
  p.restore();
}

// A postage stamp with its white margin and a postmark, top-left corner at `at`.
void Stamp(QPainter& p, QPointF at, double w, double h, const QColor& ink) {
  // Draws a white margin, then an inner picture in ink with a lighter disc. The postmark ring is
  // centred 0.15 w left of the stamp, and two wavy lines lie further left, so the marks overlap
  // the stamp's left edge and whatever lies beside it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRectF(at.x(), at.y(), w, h));
  p.setBrush(ink);
  p.drawRect(QRectF(at.x() + w * 0.2, at.y() + h * 0.18, w * 0.6, h * 0.64));
  p.setBrush(Shade(ink, 1.5));
  p.drawEllipse(QPointF(at.x() + w * 0.5, at.y() + h * 0.45), w * 0.16, w * 0.16);
  // The postmark rolls across the stamp's edge.
  p.setPen(Outline(QColor(40, 40, 50, 150), 0.35));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(at.x() - w * 0.15, at.y() + h * 0.6), w * 0.45, w * 0.45);
  for (int i = 0; i < 2; ++i) {
    QPainterPath wave;
    const double y = at.y() + h * (0.45 + 0.3 * i);
    wave.moveTo(at.x() - w * 1.7, y);
    wave.cubicTo(at.x() - w * 1.3, y - 0.7, at.x() - w * 1.0, y + 0.7, at.x() - w * 0.6, y);
    p.drawPath(wave);
  }
}

// Box in three-quarter view: the front face, the top face receding up and right, the right side.
void DrawBox(QPainter& p, const QRectF& b, double d, const Piece& g, bool kraft, bool bow) {
  // b is the whole box, and the front face is b less d at the top and the right. The top face runs
  // from the front's top edge up to b's top, shifted right by d; the side runs up the right in the
  // same way. With b 20 by 16 at the origin and d=4, the front is 0..16 across and 4..16 down.
  const QRectF front(b.left(), b.top() + d, b.width() - d, b.height() - d);
  const QColor edge = Shade(g.paper, 0.38);
  QPolygonF top, side;
  top << front.topLeft() << QPointF(b.left() + d, b.top()) << b.topRight() << front.topRight();
  side << front.topRight() << b.topRight() << QPointF(b.right(), b.bottom() - d)
       << front.bottomRight();
  p.setPen(Outline(edge));
  QLinearGradient fg(front.topLeft(), front.bottomLeft());
  fg.setColorAt(0, Shade(g.paper, 1.08));
  fg.setColorAt(1, Shade(g.paper, 0.86));
  p.setBrush(fg);
  p.drawRect(front);
  // The side is drawn darkest and the top lightest, after the front, so they cover the front's
  // outline where they meet.
  p.setBrush(Shade(g.paper, 0.66));
  p.drawPolygon(side);
  p.setBrush(Shade(g.paper, 1.28));
  p.drawPolygon(top);
  // The unit s is a sixth of the front width, within 2.2 to 4. The top face reuses the pattern
  // over all of b, clipped to the top polygon and drawn in a lighter ink.
  const double s = std::clamp(front.width() / 6.0, 2.2, 4.0);
  Pattern(p, g.pattern, g.ink, front.adjusted(0.4, 0.4, -0.4, -0.4), s);
  if (g.pattern) {
    QPainterPath topPath;
    topPath.addPolygon(top);
    p.save();
    p.setClipPath(topPath, Qt::IntersectClip);
    Pattern(p, g.pattern, Shade(g.ink, 1.2), b, s);
    p.restore();
  }
  const double mx = front.center().x(), my = front.center().y();
  // Kraft returns before the ribbon, bow and tag, so a kraft parcel never shows a tag even when
  // g.tag is set.
  if (kraft) {
    // Brown paper tied with string, an address label and a stamp.
    p.setPen(Outline(kString, 0.7));
    p.drawLine(QPointF(mx, front.top()), QPointF(mx, front.bottom()));
    p.drawLine(QPointF(front.left(), my), QPointF(front.right(), my));
    // The string climbs the top face and turns down the side by offsetting d, and one more line
    // crosses the top at half its depth.
    p.drawLine(QPointF(mx, front.top()), QPointF(mx + d, b.top()));
    p.drawLine(QPointF(front.right(), my), QPointF(b.right(), my - d));
    p.drawLine(QPointF(b.left() + d * 0.5, b.top() + d * 0.5),
               QPointF(b.right() - d * 0.5, b.top() + d * 0.5));
    // The label needs a front at least 13 by 9 and more than 2.5 of height under the string. The
    // stamp needs only the 13 by 9 front.
    if (front.width() >= 13 && front.height() >= 9) {
      const QRectF label(front.left() + 1.6, my + 1.4, std::min(8.0, front.width() * 0.38),
                         std::min(5.0, front.bottom() - my - 2.4));
      if (label.height() > 2.5) {
        p.setPen(Outline(Hex(0x9E8A70), 0.3));
        p.setBrush(Hex(0xFFFDF5));
        p.drawRect(label);
        p.setPen(Outline(Hex(0x455A64), 0.35));
        p.drawLine(QPointF(label.left() + 1, label.top() + label.height() * 0.4),
                   QPointF(label.right() - 1, label.top() + label.height() * 0.4));
        p.drawLine(QPointF(label.left() + 1, label.top() + label.height() * 0.72),
                   QPointF(label.right() - 2, label.top() + label.height() * 0.72));
      }
      Stamp(p, QPointF(front.right() - 5.2, front.top() + 1.2), 3.6, 4.2, g.second);
    }
    return;
  }
  // Ribbon: down the front and across it, over the top and round the side.
  const double rw = std::clamp(front.width() * 0.14, 1.3, 3.2);
  p.setPen(Outline(Shade(g.ribbon, 0.5), 0.3));
  p.setBrush(g.ribbon);
  p.drawRect(QRectF(mx - rw / 2, front.top(), rw, front.height()));
  QPolygonF overTop;
  overTop << QPointF(mx - rw / 2, front.top()) << QPointF(mx - rw / 2 + d, b.top())
          << QPointF(mx + rw / 2 + d, b.top()) << QPointF(mx + rw / 2, front.top());
  p.setBrush(Shade(g.ribbon, 1.15));
  p.drawPolygon(overTop);
  if (front.height() >= 9) {
    p.setBrush(g.ribbon);
    p.drawRect(QRectF(front.left(), my - rw / 2, front.width(), rw));
    QPolygonF round;
    round << QPointF(front.right(), my - rw / 2) << QPointF(b.right(), my - rw / 2 - d)
          << QPointF(b.right(), my + rw / 2 - d) << QPointF(front.right(), my + rw / 2);
    p.setBrush(Shade(g.ribbon, 0.7));
    p.drawPolygon(round);
    QPolygonF across;
    const double ty = b.top() + d / 2;
    across << QPointF(b.left() + d / 2, ty - rw * 0.35) << QPointF(b.right() - d / 2, ty - rw * 0.35)
           << QPointF(b.right() - d / 2, ty + rw * 0.35) << QPointF(b.left() + d / 2, ty + rw * 0.35);
    p.setBrush(Shade(g.ribbon, 1.15));
    p.drawPolygon(across);
  }
  // A glint along the top's front edge.
  p.setPen(Outline(QColor(255, 255, 255, 110), 0.45));
  p.drawLine(front.topLeft() + QPointF(0.5, 0.3), QPointF(front.left() + front.width() * 0.45,
                                                          front.top() + 0.3));
  // The knot is at the centre of the top face: half of d right of the front's centre and half of d
  // below b's top, which is the middle of b's width.
  const QPointF knot(mx + d / 2, b.top() + d / 2);
  if (bow) Bow(p, knot, g.bowH, g.ribbon);
  // A tag needs g.tag and a front at least 12 by 8. It hangs from just left of the knot onto the
  // front's upper left.
  if (g.tag && front.width() >= 12 && front.height() >= 8) {
    Tag(p, knot + QPointF(-0.5, 0.5),
        QPointF(front.left() + front.width() * 0.27, front.top() + front.height() * 0.22),
        std::clamp(front.height() * 0.5, 4.5, 7.0), 14.0);
  }
}

// A round box (or a standing tube) seen a little from above: an elliptical lid over the body.
void DrawRound(QPainter& p, const Piece& g, bool tube) {
  // d is the lid's half-height. bodyTop is the lid's centre line and bodyBottom the centre of the
  // base's half-ellipse, so the base reaches b's bottom. A hat box's body is 0.6 narrower on each
  // side than its lid; a post's body is not.
  const QRectF& b = g.body;
  const double ry = g.d, rx = b.width() / 2, cx = b.center().x();
  const double inset = tube ? 0.0 : 0.6;
  const double bodyTop = b.top() + ry, bodyBottom = b.bottom() - ry;
  const QColor edge = Shade(g.paper, 0.4);
  QPainterPath body;
  body.moveTo(b.left() + inset, bodyTop);
  body.lineTo(b.left() + inset, bodyBottom);
  body.arcTo(QRectF(b.left() + inset, bodyBottom - ry, b.width() - 2 * inset, 2 * ry), 180, 180);
  body.lineTo(b.right() - inset, bodyTop);
  body.closeSubpath();
  QLinearGradient side(b.left(), 0, b.right(), 0);
  side.setColorAt(0, Shade(g.paper, 0.9));
  side.setColorAt(0.28, Shade(g.paper, 1.18));
  side.setColorAt(0.6, g.paper);
  side.setColorAt(1, Shade(g.paper, 0.58));
  p.setPen(Outline(edge));
  p.setBrush(side);
  p.drawPath(body);
  p.save();
  p.setClipPath(body, Qt::IntersectClip);
  // Until restore, everything is clipped to the body: the pattern and its shading, then the tube's
  // label or the hat box's band. The pattern face runs past the bottom, and the clip trims it.
  if (g.pattern) {
    Pattern(p, g.pattern, g.ink, QRectF(b.left(), bodyTop, b.width(), b.height()),
            std::clamp(b.width() / 6.0, 2.0, 3.6));
    QLinearGradient shade(b.left(), 0, b.right(), 0);
    shade.setColorAt(0, QColor(0, 0, 0, 30));
    shade.setColorAt(0.3, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRect(b);
  }
  p.setPen(Qt::NoPen);
  if (tube) {
    // A paper label round the middle of the tube.
    const double lh = std::min(5.0, b.height() * 0.22);
    const double ly = bodyTop + (bodyBottom - bodyTop) * 0.55 - lh / 2;
    QLinearGradient lg(b.left(), 0, b.right(), 0);
    lg.setColorAt(0, Hex(0xD8D0BC));
    lg.setColorAt(0.3, Hex(0xFFFBEF));
    lg.setColorAt(1, Hex(0x9E977F));
    p.setBrush(lg);
    p.drawRect(QRectF(b.left(), ly, b.width(), lh));
    p.setBrush(g.ribbon);
    p.drawRect(QRectF(b.left(), bodyTop + 1.2, b.width(), 1.0));
  } else {
    // The band sits 55% of the way down and sags by 0.9 ry at the middle to follow the roundness
    // of the base.
    const double rw = std::clamp(b.height() * 0.15, 1.2, 2.6);
    const double by = bodyTop + (bodyBottom - bodyTop) * 0.55;
    QPainterPath band;
    band.moveTo(b.left(), by - rw / 2);
    band.quadTo(cx, by - rw / 2 + ry * 0.9, b.right(), by - rw / 2);
    band.lineTo(b.right(), by + rw / 2);
    band.quadTo(cx, by + rw / 2 + ry * 0.9, b.left(), by + rw / 2);
    band.closeSubpath();
    p.setBrush(g.ribbon);
    p.drawPath(band);
  }
  p.restore();
  // The lid: a rim, then its top.
  const double rim = tube ? std::min(3.0, b.height() * 0.12) : std::clamp(b.height() * 0.2, 1.8, 4.0);
  QPainterPath lidRim;
  lidRim.moveTo(b.left(), bodyTop);
  lidRim.lineTo(b.left(), bodyTop + rim);
  // The rim hangs rim pixels below the lid's centre line, with a lower half-ellipse shifted down
  // by the same amount; the lid's top ellipse then covers its upper half.
  lidRim.arcTo(QRectF(b.left(), bodyTop + rim - ry, b.width(), 2 * ry), 180, 180);
  lidRim.lineTo(b.right(), bodyTop);
  lidRim.closeSubpath();
  const QColor lidColour = tube ? g.second : g.paper;
  QLinearGradient rg(b.left(), 0, b.right(), 0);
  rg.setColorAt(0, Shade(lidColour, 0.95));
  rg.setColorAt(0.3, Shade(lidColour, 1.2));
  rg.setColorAt(1, Shade(lidColour, 0.6));
  p.setPen(Outline(Shade(lidColour, 0.4)));
  p.setBrush(rg);
  p.drawPath(lidRim);
  QLinearGradient lt(b.left(), b.top(), b.right(), bodyTop + ry);
  lt.setColorAt(0, Shade(lidColour, 1.4));
  lt.setColorAt(1, Shade(lidColour, 1.05));
  p.setBrush(lt);
  p.drawEllipse(QPointF(cx, bodyTop), rx, ry);
  // The bow sits at the lid's centre. A tag hangs only on a hat box at least 13 wide.
  if (g.bowH > 0) Bow(p, QPointF(cx, bodyTop), g.bowH, g.ribbon);
  if (g.tag && !tube && b.width() >= 13) {
    Tag(p, QPointF(cx - 0.5, bodyTop + 0.6),
        QPointF(b.left() + b.width() * 0.3, bodyTop + rim + 1.0),
        std::clamp(b.height() * 0.4, 4.5, 7.0), 10.0);
  }
}

// A tube lying on its side, its end cap towards the viewer's right.
void DrawTube(QPainter& p, const Piece& g) {
  const QRectF& b = g.body;
  // rx is the half-width of each elliptical end: 24% of the height, at least 1.5. The body is the
  // straight part between the two ends' centres. The outline follows the top, turns round the left
  // end's half-ellipse and returns along the bottom; the cap ellipse drawn later closes the right
  // end.
  const double rx = std::max(1.5, b.height() * 0.24);
  const QRectF body(b.left() + rx, b.top(), b.width() - 2 * rx, b.height());
  QPainterPath path;
  path.moveTo(body.topRight());
  path.lineTo(body.topLeft());
  path.arcTo(QRectF(b.left(), b.top(), 2 * rx, b.height()), 90, 180);
  path.lineTo(body.bottomRight());
  path.closeSubpath();
  QLinearGradient side(0, b.top(), 0, b.bottom());
  side.setColorAt(0, Shade(g.paper, 0.95));
  side.setColorAt(0.28, Shade(g.paper, 1.22));
  side.setColorAt(0.6, g.paper);
  side.setColorAt(1, Shade(g.paper, 0.55));
  p.setPen(Outline(Shade(g.paper, 0.4)));
  p.setBrush(side);
  p.drawPath(path);
  p.save();
  p.setClipPath(path, Qt::IntersectClip);
  // Pattern 0 draws nothing here. The overlay always darkens the top edge slightly, but darkens
  // the lower part only on patterned tubes.
  Pattern(p, g.pattern, g.ink, b, std::clamp(b.height() / 3.5, 2.0, 3.4));
  p.setPen(Qt::NoPen);
  QLinearGradient over(0, b.top(), 0, b.bottom());
  over.setColorAt(0, QColor(0, 0, 0, 20));
  over.setColorAt(0.3, QColor(0, 0, 0, 0));
  over.setColorAt(1, QColor(0, 0, 0, g.pattern ? 90 : 0));
  p.setBrush(over);
  p.drawRect(b);
  // Ribbon rings near both ends.
  const double rw = std::clamp(b.height() * 0.2, 1.2, 2.4);
  p.setBrush(g.ribbon);
  for (double at : {0.18, 0.82}) {
    p.drawRect(QRectF(body.left() + body.width() * at - rw / 2, b.top(), rw, b.height()));
  }
  p.restore();
  // The end cap.
  const QPointF cap(body.right(), b.center().y());
  // The cap's highlight sits up and to the left of its centre; an unfilled inner ellipse marks the
  // cap's rim.
  QRadialGradient cg(cap + QPointF(-rx * 0.3, -b.height() * 0.2), b.height() * 0.7);
  cg.setColorAt(0, Shade(g.second, 1.35));
  cg.setColorAt(1, Shade(g.second, 0.85));
  p.setPen(Outline(Shade(g.second, 0.4)));
  p.setBrush(cg);
  p.drawEllipse(cap, rx, b.height() / 2);
  p.setPen(Outline(Shade(g.second, 0.6), 0.35));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(cap, rx * 0.55, b.height() * 0.28);
  // The bow rides on the middle of the tube's top.
  if (g.bowH > 0) Bow(p, QPointF(body.center().x(), b.top() + 0.6), g.bowH, g.ribbon);
}

// A cloth sack, tied at the neck, its mouth gathered above the tie.
void DrawSack(QPainter& p, const Piece& g) {
  const QRectF& b = g.body;
  // The neck is 30% down the body and 0.32 of the width across. The outline swells out to the
  // sides, rounds the bottom corners and comes back to the neck. The mouth is drawn first, darker,
  // so the sack body covers its lower edge.
  const double cx = b.center().x(), neckY = b.top() + b.height() * 0.3;
  const double neck = b.width() * 0.16;
  QPainterPath sack;
  sack.moveTo(cx - neck, neckY);
  sack.cubicTo(cx - b.width() * 0.42, neckY + b.height() * 0.08, b.left(), b.top() + b.height() * 0.5,
               b.left() + 0.4, b.bottom() - b.height() * 0.14);
  sack.quadTo(b.left() + 0.8, b.bottom(), cx - b.width() * 0.2, b.bottom());
  sack.lineTo(cx + b.width() * 0.2, b.bottom());
  sack.quadTo(b.right() - 0.8, b.bottom(), b.right() - 0.4, b.bottom() - b.height() * 0.14);
  sack.cubicTo(b.right(), b.top() + b.height() * 0.5, cx + b.width() * 0.42,
               neckY + b.height() * 0.08, cx + neck, neckY);
  sack.closeSubpath();
  QPainterPath mouth;
  mouth.moveTo(cx - neck, neckY);
  mouth.cubicTo(cx - b.width() * 0.34, neckY - b.height() * 0.12, cx - b.width() * 0.32, b.top(),
                cx - b.width() * 0.18, b.top() + 0.6);
  mouth.quadTo(cx - b.width() * 0.06, b.top() + b.height() * 0.08, cx, b.top() + 0.2);
  mouth.quadTo(cx + b.width() * 0.08, b.top() + b.height() * 0.08, cx + b.width() * 0.2,
               b.top() + 0.9);
  mouth.cubicTo(cx + b.width() * 0.33, b.top() + 0.5, cx + b.width() * 0.33,
                neckY - b.height() * 0.1, cx + neck, neckY);
  mouth.closeSubpath();
  const QColor edge = Shade(g.paper, 0.4);
  QRadialGradient cloth(QPointF(cx - b.width() * 0.2, b.top() + b.height() * 0.45),
                        b.width() * 0.75);
  cloth.setColorAt(0, Shade(g.paper, 1.2));
  cloth.setColorAt(0.55, g.paper);
  cloth.setColorAt(1, Shade(g.paper, 0.6));
  p.setPen(Outline(edge));
  p.setBrush(Shade(g.paper, 0.8));
  p.drawPath(mouth);
  p.setBrush(cloth);
  p.drawPath(sack);
  p.save();
  p.setClipPath(sack, Qt::IntersectClip);
  if (g.pattern) {
    // Stripes and slanted bands become dots on cloth; the other patterns keep their kind.
    Pattern(p, g.pattern == 1 || g.pattern == 5 ? 2 : g.pattern, g.ink, b,
            std::clamp(b.width() / 6.0, 2.2, 3.6));
  }
  // Folds falling from the tie.
  p.setPen(Outline(QColor(0, 0, 0, 70), 0.5));
  p.setBrush(Qt::NoBrush);
  // Draws three folds from the tie, to the left, middle and right, ending between 72% and about
  // 76% of the way down.
  for (double f : {-0.55, 0.0, 0.5}) {
    QPainterPath fold;
    fold.moveTo(cx + neck * f, neckY + 1);
    fold.quadTo(cx + b.width() * f * 0.5, b.top() + b.height() * 0.6,
                cx + b.width() * f * 0.6, b.top() + b.height() * (0.72 + 0.08 * std::abs(f)));
    p.drawPath(fold);
  }
  // A soft darkening low on the right, still inside the sack's clip.
  QRadialGradient dark(QPointF(cx + b.width() * 0.25, b.bottom()), b.width() * 0.6);
  dark.setColorAt(0, QColor(0, 0, 0, 70));
  dark.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(dark);
  p.drawRect(b);
  p.restore();
  // The tie round the neck, with a bow.
  p.setPen(Outline(Shade(g.ribbon, 0.5), 0.35));
  p.setBrush(g.ribbon);
  // The tie is a rounded rectangle 1.25 times the neck width and 2.2 tall, centred on the neck
  // line.
  p.drawRoundedRect(QRectF(cx - neck * 1.25, neckY - 1.1, neck * 2.5, 2.2), 1, 1);
  if (g.bowH > 0) Bow(p, QPointF(cx, neckY), std::min(g.bowH, b.width() * 0.24), g.ribbon);
  if (g.tag) {
    Tag(p, QPointF(cx + 0.5, neckY + 0.5), QPointF(cx + b.width() * 0.2, neckY + b.height() * 0.18),
        std::clamp(b.height() * 0.28, 4.5, 6.5), -16.0);
  }
}

// Letters leaning together: a small bundle, the front one with its flap, stamp and address.
void DrawEnvelopes(QPainter& p, const Piece& g) {
  const QRectF& b = g.body;
  // Each envelope is sized so that, turned up to 9 degrees about b's centre, its bounding box
  // matches b; this solves W = ew·cos + eh·sin and H = ew·sin + eh·cos. For b 20 by 14 this gives
  // about 18.5 by 11.3.
  Rng rng(g.seed);
  const double maxTilt = 9.0 * kPi / 180.0;
  const double c = std::cos(maxTilt), s = std::sin(maxTilt);
  const double ew = (b.width() * c - b.height() * s) / (c * c - s * s);
  const double eh = (b.height() * c - b.width() * s) / (c * c - s * s);
  const std::array<QColor, 4> papers{Hex(0xFBF8F0), Hex(0xDCE9F7), Hex(0xF3E2C0), Hex(0xF7DDE4)};
  // Envelopes are drawn back to front. The last, front envelope tilts at most 4.5 degrees and uses
  // g.paper; the others tilt up to 9 degrees in papers from the local list.
  for (int i = 0; i < g.count; ++i) {
    const bool front = i == g.count - 1;
    const double tilt = (front ? rng.Real(-0.5, 0.5) : rng.Real(-1.0, 1.0)) * 9.0;
    const QColor paper = front ? g.paper : papers[rng.Int(0, 3)];
    p.save();
    p.translate(b.center());
    p.rotate(tilt);
    const QRectF e(-ew / 2, -eh / 2, ew, eh);
    QLinearGradient eg(e.topLeft(), e.bottomRight());
    eg.setColorAt(0, Shade(paper, 1.05));
    eg.setColorAt(1, Shade(paper, front ? 0.84 : 0.72));
    p.setPen(Outline(Shade(paper, 0.45)));
    p.setBrush(eg);
    p.drawRect(e);
    // Only the front envelope gets flap folds meeting 48% down, two address lines, a stamp in
    // g.second near its top-right corner, and an optional ribbon band.
    if (front) {
      // The flap's folds, the address and the stamp.
      p.setPen(Outline(Shade(paper, 0.62), 0.4));
      p.drawLine(e.topLeft(), QPointF(0, e.top() + eh * 0.48));
      p.drawLine(e.topRight(), QPointF(0, e.top() + eh * 0.48));
      p.setPen(Outline(Hex(0x37474F), 0.45));
      p.drawLine(QPointF(-ew * 0.12, eh * 0.18), QPointF(ew * 0.3, eh * 0.18));
      p.drawLine(QPointF(-ew * 0.12, eh * 0.34), QPointF(ew * 0.22, eh * 0.34));
      Stamp(p, QPointF(e.right() - 4.6, e.top() + 1.0), 3.6, 4.2, g.second);
      if (g.ribbon != kString) {
        // Bundled with a ribbon round the middle.
        p.setPen(Qt::NoPen);
        p.setBrush(g.ribbon);
        p.drawRect(QRectF(-ew * 0.34, e.top(), 1.4, eh));
      }
    }
    p.restore();
  }
}

void DrawPiece(QPainter& p, const Piece& g) {
  // Box and Kraft share DrawBox, with kraft never bowed. HatBox and Post share DrawRound, the post
  // drawn as an upright tube.
  switch (g.kind) {
    case Kind::Box:
      DrawBox(p, g.body, g.d, g, false, g.bowH > 0);
      break;
    case Kind::Kraft:
      DrawBox(p, g.body, g.d, g, true, false);
      break;
    case Kind::HatBox:
      DrawRound(p, g, false);
      break;
    case Kind::Post:
      DrawRound(p, g, true);
      break;
    case Kind::Tube:
      DrawTube(p, g);
      break;
    case Kind::Sack:
      DrawSack(p, g);
      break;
    case Kind::Envelopes:
      DrawEnvelopes(p, g);
      break;
    case Kind::Stack: {
      // Boxes on boxes, each a little narrower, the top one with the bow.
      Rng rng(g.seed);
      const QRectF& b = g.body;
      double bottom = b.bottom(), width = b.width();
      double left = b.left();
      // Each box rests a little into the top of the one below, so the shares overlap.
      const double overlap = std::clamp(width * 0.2, 1.8, 4.5) * 0.6;
      // share is chosen so the boxes' heights, less the overlaps between them, add up to the body
      // height. A body 30 tall and 20 wide with 3 boxes has an overlap of 2.4 and a share of (30 +
      // 4.8) / 3 = 11.6.
      const double share = (b.height() + (g.count - 1) * overlap) / g.count;
      for (int i = 0; i < g.count; ++i) {
        // The top box takes whatever height is left up to the body's top, so the stack ends
        // exactly there whatever the random factors below gave.
        const double h = (i == g.count - 1) ? bottom - b.top() : share * rng.Real(0.9, 1.1);
        Piece box = g;
        // Odd boxes swap paper and ink and stay plain. Only the bottom box may carry the tag, and
        // only the top one the bow.
        box.paper = i % 2 ? g.second : g.paper;
        box.ink = i % 2 ? g.paper : g.ink;
        // The ribbon must stand out from the paper of every box in the stack.
        if (std::abs(box.ribbon.lightness() - box.paper.lightness()) < 40) box.ribbon = box.ink;
        box.pattern = i % 2 ? 0 : g.pattern;
        box.tag = g.tag && i == 0;
        // d is recomputed from the current, narrower width, so upper boxes have shallower tops.
        // The next bottom moves up by this box's height less 0.6 d, sinking into this box's top
        // face.
        const double d = std::clamp(width * 0.2, 1.8, 4.5);
        DrawBox(p, QRectF(left, bottom - h, width, h), d, box, false,
                i == g.count - 1 && g.bowH > 0);
        bottom -= h - d * 0.6;
        // Each box loses 10 to 22% of the width below it and is shifted right by 20 to 80% of that
        // loss, so it stays within the box beneath.
        const double narrower = width * rng.Real(0.1, 0.22);
        left += narrower * rng.Real(0.2, 0.8);
        width -= narrower;
      }
      break;
    }
  }
}

struct Size {
  double minW, maxW, minH, maxH;
};

Size Sizes(Kind k) {
  // Width and height ranges per kind, in pixels of a picture's 120-pixel square. Pile relaxes the
  // minimums for small gaps and caps the aspect ratio afterwards.
  switch (k) {
    case Kind::Box: return {14, 40, 11, 30};
    case Kind::Kraft: return {16, 36, 11, 24};
    case Kind::HatBox: return {15, 32, 12, 22};
    case Kind::Tube: return {22, 42, 8, 12};
    case Kind::Post: return {8, 11, 20, 34};
    case Kind::Sack: return {17, 30, 18, 30};
    case Kind::Envelopes: return {16, 24, 12, 17};
    case Kind::Stack: return {16, 32, 24, 44};
  }
  return {10, 20, 10, 20};
}

struct Heap {
  std::vector<Piece> pieces;
};

// Drops pieces onto the lowest part of the pile until every column of the shape is nearly full.
Heap Pile(const std::function<bool(int, int)>& inShape, const Region& region, const Theme& theme,
          std::uint64_t seed) {
  // Every array covers the 120 columns of a picture's square. top is each column's first row in
  // the shape and ground is one past its last, both -1 for a column with no shape. surface is
  // where the next piece would rest; it starts at ground and only ever decreases, moving up.
  Rng rng(seed);
  std::array<int, 120> top{}, ground{};
  std::array<double, 120> surface{};
  std::array<int, 120> fails{};  // a column that takes nothing more is left as it is
  for (int x = 0; x < 120; ++x) {
    top[x] = -1;
    ground[x] = -1;
    for (int y = 0; y < 120; ++y) {
      if (!inShape(x, y)) continue;
      if (top[x] < 0) top[x] = y;
      ground[x] = y + 1;
    }
    surface[x] = ground[x];
  }
  Heap heap;
  double totalWeight = 0;
  for (double w : theme.weights) totalWeight += w;
  // At most 400 attempts. Each attempt places a piece, fills a gap or counts a failure, and the
  // loop ends early once no column is open.
  for (int attempt = 0; attempt < 400; ++attempt) {
    // The lowest stretch of the pile's surface takes the next parcel.
    auto open = [&](int x) { return top[x] >= 0 && surface[x] - top[x] >= 5 && fails[x] < 6; };
    int segA = -1, segB = -1;
    double lowest = -1;
    // Runs of open columns whose surfaces stay within 1.5 of the run's first column are the
    // candidate stretches. y grows downward, so the run with the largest lo is the lowest one, and
    // ties are broken at random. Surfaces 90, 90, 91, 95 give a run at lo 90 and a second at 95,
    // and the second wins.
    for (int x = 0; x < 120;) {
      if (!open(x)) {
        ++x;
        continue;
      }
      int e = x;
      double lo = surface[x];
      while (e < 120 && open(e) && std::abs(surface[e] - surface[x]) <= 1.5) {
        lo = std::min(lo, surface[e]);
        ++e;
      }
      if (lo > lowest || (lo == lowest && rng.Unit() < 0.5)) {
        lowest = lo;
        segA = x;
        segB = e;
      }
      x = e;
    }
    if (segA < 0) break;
    // Now and then a parcel reaches over onto a slightly higher neighbour and rests on both.
    if (rng.Unit() < 0.55) {
      const bool leftwards = rng.Unit() < 0.5;
      for (int k = 0; k < 14; ++k) {
        const int c = leftwards ? segA - 1 : segB;
        if (c < 0 || c >= 120 || !open(c) || surface[c] < lowest - 4) break;
        if (leftwards) {
          --segA;
        } else {
          ++segB;
        }
      }
      for (int c = segA; c < segB; ++c) lowest = std::min(lowest, surface[c]);
    }
    const int segW = segB - segA;
    double room = 1e9;
    // room is the free height above the stretch, taken as the smallest distance from the resting
    // line up to the shape's top.
    for (int c = segA; c < segB; ++c) room = std::min(room, lowest - top[c]);
    auto closeGap = [&]() {
      // Too narrow for a parcel: the gap is the pile's shade, level with its lower neighbour.
      double level = top[segA];
      if (segA > 0 && top[segA - 1] >= 0) level = std::max(level, surface[segA - 1]);
      if (segB < 120 && top[segB] >= 0) level = std::max(level, surface[segB]);
      // A parcel further back shows in the gap, deep in the pile's shade.
      const QRectF gap(segA, level, segW, lowest + 1.0 - level);
      if (gap.height() >= 4 && gap.width() >= 3 && region.Fits(gap, 0)) {
        Piece back;
        back.kind = Kind::Box;
        back.body = gap;
        back.d = std::min(2.0, gap.width() * 0.2);
        const int n = static_cast<int>(theme.papers.size());
        back.paper = Shade(theme.papers[rng.Int(0, n - 1)], 0.5);
        back.second = back.ink = Shade(back.paper, 0.8);
        back.ribbon = Shade(theme.ribbons[rng.Int(0, static_cast<int>(theme.ribbons.size()) - 1)], 0.5);
        back.seed = rng.Next();
        heap.pieces.push_back(back);
      }
      // Columns already at or above level cannot rise, so they are closed for good by setting
      // their failures to 6.
      for (int c = segA; c < segB; ++c) {
        if (level < surface[c] - 0.1) {
          surface[c] = level;
        } else {
          fails[c] = 6;
        }
      }
    };
    // Stretches narrower than 11 or lower than 5 cannot take a parcel and are filled as a gap
    // instead.
    if (segW < 11 || room < 5) {
      closeGap();
      continue;
    }
    // A weighted pick over theme.weights in Kind order; any rounding remainder falls to the last
    // kind, Stack.
    double pick = rng.Real(0, totalWeight);
    int kind = 0;
    while (kind < kKinds - 1 && (pick -= theme.weights[kind]) > 0) ++kind;
    Piece g;
    g.kind = static_cast<Kind>(kind);
    Size size = Sizes(g.kind);
    // If the picked kind cannot fit the room or the width, a box (55%), hat box (25%) or envelope
    // bundle (20%) takes its place, with minimums relaxed to 5 tall and 10 wide.
    if (room < size.minH || segW < size.minW) {
      // What is left near the top takes small boxes, hat boxes and letters.
      const double r = rng.Unit();
      g.kind = r < 0.55 ? Kind::Box : (r < 0.8 ? Kind::HatBox : Kind::Envelopes);
      if (g.kind == Kind::Envelopes && (room < 8 || segW < 11)) g.kind = Kind::Box;
      size = Sizes(g.kind);
      size.minH = 5;
      size.minW = 10;
    }
    // Fill the stretch, or leave a remainder wide enough for another parcel.
    double w;
    const double maxW = std::min<double>(size.maxW, segW);
    // A stretch no wider than the kind's maximum is filled almost entirely when splitting it would
    // leave a piece under the minimum, and otherwise 45% of the time. Otherwise the width leaves
    // at least minW + 1 for a neighbour: a box in a 50-wide stretch gets 14 to 35.
    if (segW <= size.maxW && (segW < 2 * size.minW + 2 || rng.Unit() < 0.45)) {
      w = segW - rng.Real(0.0, 1.0);
    } else {
      w = rng.Real(size.minW, std::min(maxW, segW - size.minW - 1.0));
      if (w < size.minW) w = std::min<double>(segW, size.minW);
    }
    // The height is random between the minimum and the smaller of the maximum and room. If less
    // than 7 would be left above, the piece takes the full room, up to its maximum: with room 30,
    // a 25-tall box becomes 30.
    double h = rng.Real(size.minH, std::max(size.minH, std::min(size.maxH, room)));
    if (room - h < 7) h = std::min(room, size.maxH);  // reach the top rather than leave a sliver
    // Nothing but a post stands taller than it is wide: thin uprights read as a shelf.
    if (g.kind == Kind::Stack) {
      // A 20-wide box is capped at 21 tall, a stack at 34, an envelope bundle at 16 and a tube at
      // 9. A post is at most half as wide as it is tall.
      h = std::min(h, w * 1.7);
    } else if (g.kind != Kind::Post) {
      h = std::min(h, w * 1.05);
    }
    if (g.kind == Kind::Envelopes) h = std::min(h, w * 0.8);
    if (g.kind == Kind::Tube) h = std::min(h, w * 0.45);
    if (g.kind == Kind::Post) w = std::min(w, h * 0.5);
    const bool rightAligned = rng.Unit() < 0.5;
    bool placed = false;
    // Up to six tries. Each retry trims the height by 15% (not below 5), and from the fourth try
    // on also the width by 10% (not below 7).
    for (int tries = 0; tries < 6 && !placed; ++tries) {
      if (tries > 0) {
        h = std::max(5.0, h * 0.85);
        if (tries > 2) w = std::max(7.0, w * 0.9);
      }
      // The piece sits against one end of the stretch, chosen once for all tries.
      const double left = rightAligned ? segB - w : segA;
      // A piece on the shape's floor under both of its end columns sits flat. Elsewhere it sinks
      // 0.3 to 1.5 px into what it rests on.
      const bool onGround = lowest >= ground[segA] && lowest >= ground[segB - 1];
      const double sink = onGround ? 0.0 : rng.Real(0.3, 1.5);
      g.body = QRectF(left, lowest + sink - h, w, h);
      g.d = 0;
      // d is the top-face depth for boxes and stacks, or the lid half-height for hat boxes and
      // posts. Tubes, sacks and envelopes keep 0.
      switch (g.kind) {
        case Kind::Box:
        case Kind::Kraft:
        case Kind::Stack:
          g.d = std::clamp(w * 0.2, 1.8, 4.5);
          break;
        case Kind::HatBox:
          g.d = std::clamp(w * 0.17, 1.6, 3.6);
          break;
        case Kind::Post:
          g.d = std::clamp(w * 0.22, 1.2, 2.0);
          break;
        default:
          break;
      }
      // Boxes, hat boxes, stacks and tubes wider than 24 get a bow 70% of the time, sized at 20%
      // of the width within 2.6 to 5.5. A bow that pushes the piece out of the shape is dropped.
      const bool bowable = g.kind == Kind::Box || g.kind == Kind::HatBox ||
                           g.kind == Kind::Stack || (g.kind == Kind::Tube && w > 24);
      g.bowH = 0;
      if (bowable && rng.Unit() < 0.7) {
        g.bowH = std::clamp(w * 0.2, 2.6, 5.5);
        if (!region.Fits(g.Bounds(), 0)) g.bowH = 0;
      }
      if (g.kind == Kind::Sack) g.bowH = 0;  // the sack's bow sits on its neck
      // The piece without its bow must fit the shape's pixels, or the next try shrinks it.
      if (!region.Fits(g.Bounds(), 0)) continue;
      placed = true;
    }
    if (!placed) {
      // Every column of a stretch that could not take a piece counts a failure, and six failures
      // close a column.
      for (int c = segA; c < segB; ++c) ++fails[c];
      continue;
    }
    // Wrapping.
    const int n = static_cast<int>(theme.papers.size());
    g.paper = theme.papers[rng.Int(0, n - 1)];
    g.second = theme.papers[rng.Int(0, n - 1)];
    // A second paper equal to the first is drawn once more from a shifted random index. If it
    // still matches, it becomes a darker or lighter shade of the paper.
    if (g.second == g.paper) g.second = theme.papers[(rng.Int(1, n - 1) + rng.Int(0, n - 1)) % n];
    if (g.second == g.paper) g.second = Shade(g.paper, g.paper.lightness() > 150 ? 0.65 : 1.5);
    g.ribbon = theme.ribbons[rng.Int(0, static_cast<int>(theme.ribbons.size()) - 1)];
    // A ribbon within 30 of the paper in both lightness and hue would vanish, so the next ribbon
    // in the theme's list is taken, wrapping round at the end.
    if (std::abs(g.ribbon.lightness() - g.paper.lightness()) < 30 &&
        std::abs(g.ribbon.hue() - g.paper.hue()) < 30) {
      g.ribbon = theme.ribbons[(std::find(theme.ribbons.begin(), theme.ribbons.end(), g.ribbon) -
                                theme.ribbons.begin() + 1) %
                               theme.ribbons.size()];
    }
    // Patterns, stamps and a post's lid and cap take the second colour.
    g.ink = g.second;
    // Kraft paper is a Mix of a fixed paper colour and the chosen paper, at 0.15.
    if (g.kind == Kind::Kraft) g.paper = Mix(Hex(0xC49A6C), g.paper, 0.15);
    if (g.kind == Kind::Envelopes) {
      const std::array<QColor, 3> papers{Hex(0xFBF8F0), Hex(0xDCE9F7), Hex(0xF3E2C0)};
      g.paper = papers[rng.Int(0, 2)];
      g.count = rng.Int(1, 2);
      // A very light second colour (lightness above 200) is replaced by a fixed colour, since the
      // front envelope's stamp is drawn in it.
      if (g.second.lightness() > 200) g.second = Hex(0xC62828);
    }
    // A stack has one box per 9 px of height, from 2 to 4: a stack 30 tall has 3.
    if (g.kind == Kind::Stack) g.count = std::clamp(static_cast<int>(g.body.height() / 9), 2, 4);
    g.pattern = rng.Unit() < theme.patterned ? rng.Int(1, 5) : 0;
    // Pieces at least 16 wide get a tag 14% of the time.
    g.tag = g.body.width() >= 16 && rng.Unit() < 0.14;
    g.seed = rng.Next();
    heap.pieces.push_back(g);
    // What lands here next rests on this piece's top.
    const double rest = g.kind == Kind::HatBox || g.kind == Kind::Post ? g.d
                        : g.kind == Kind::Box || g.kind == Kind::Kraft || g.kind == Kind::Stack
                            ? g.d * 0.7
                            : 1.0;
    const int c0 = static_cast<int>(std::floor(g.body.left()));
    const int c1 = static_cast<int>(std::ceil(g.body.right()));
    // Columns under the piece take the new resting line unless they already rest higher.
    for (int c = c0; c < c1; ++c) surface[c] = std::min(surface[c], g.body.top() + rest);
    if (g.bowH > 0) {
      // The columns within bowH of the bow's centre rise to 0.6 of the bow's height above the
      // piece's top, so later pieces rest over the bow rather than through it.
      const double bx = g.body.center().x() + g.d / 2;
      for (int c = static_cast<int>(bx - g.bowH); c < static_cast<int>(bx + g.bowH) + 1; ++c) {
        if (c >= 0 && c < 120) surface[c] = std::min(surface[c], g.body.top() - g.bowH * 0.6);
      }
    }
  }
  return heap;
}

// Each parcel darkens what is already drawn behind it, so the pile has depth.
void ContactShadow(QPainter& p, const Piece& g) {
  p.save();
  // SourceAtop paints only where something is already drawn, so the shadow darkens pieces behind
  // without spilling onto empty pixels. The piece itself, drawn next, covers the shadow within its
  // own body.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.setPen(Qt::NoPen);
  // Three rounded rectangles, shifted right and up, grow with i; their alpha-34 layers stack up to
  // about three times as dark nearest the piece.
  for (int i = 3; i >= 1; --i) {
    p.setBrush(QColor(10, 5, 15, 34));
    p.drawRoundedRect(g.body.translated(1.2, -0.4).adjusted(-i * 0.8, -i * 0.8, i * 0.6, 0),
                      2 + i, 2 + i);
  }
  p.restore();
}

}  // namespace pile
}  // namespace

QImage MakePictureSheet(const QImage& background) {
  // Copies a 120-pixel square of the background as the wall behind every picture. Pictures go ten
  // to a row, each in a slot 120 wide and 240 tall: the covered silhouette in the upper half and
  // the finished heap in the lower half.
  const QImage brick = background.copy(354, 190, 120, 120).convertToFormat(QImage::Format_RGB32);
  QImage sheet(1200, 720, QImage::Format_RGB32);
  const std::vector<pile::Theme> themes = pile::Themes();
  for (int pic = 0; pic < kPictures; ++pic) {
    const Shape& shape = ShapeTable[pic];
    // The square is an 8 by 8 grid of 15-pixel tiles, and shape[ty] names the first tile and the
    // tile count in row ty. Row 3 with first 2 and count 4 admits x 30 to 89 for y 45 to 59.
    auto inShape = [&shape](int x, int y) {
      const int tx = x / 15, ty = y / 15;
      if (x < 0 || y < 0 || tx > 7 || ty > 7) return false;
      return tx >= shape[ty].first && tx < shape[ty].first + shape[ty].count;
    };
    Region region(120, 120, inShape);
    QPainterPath clip;
    // The clip is the union of each row's tiles, merged into one outline.
    for (int ty = 0; ty < 8; ++ty) {
      clip.addRect(QRectF(shape[ty].first * 15, ty * 15, shape[ty].count * 15, 15));
    }
    clip = clip.simplified();
    const pile::Theme& theme = themes[static_cast<std::size_t>(pic) % themes.size()];
    // The heap's own shadow shows in its crevices: the darkest colour of its wrappings, deepened.
    QColor darkest = theme.papers.front();
    for (const QColor& c : theme.papers) {
      if (c.lightness() < darkest.lightness()) darkest = c;
    }
    const QColor shadow = Mix(QColor(30, 22, 26), darkest, 0.3);

    // Some seeds leave a tile of the shape too bare; the next one is tried then.
    bool done = false;
    // Up to 40 seeds are tried, each depending on the picture and the attempt number.
    for (int attempt = 0; attempt < 40 && !done; ++attempt) {
      const std::uint64_t seed = 0x9E47'0000ull + static_cast<std::uint64_t>(pic) * 104729 +
                                 static_cast<std::uint64_t>(attempt) * 7919;
      const pile::Heap heap = pile::Pile(inShape, region, theme, seed);
      // Pieces are drawn in pile order, each with its contact shadow first, clipped to the shape.
      const QImage art = Supersample(120, 120, QColor(0, 0, 0, 0), [&](QPainter& p) {
        p.setClipPath(clip);
        for (const pile::Piece& g : heap.pieces) {
          pile::ContactShadow(p, g);
          pile::DrawPiece(p, g);
        }
      });
      // The silhouette: solid parcel pixels, every pixel of a column below its topmost parcel
      // pixel, and anything else the wall cannot reach from the square's edge.
      std::vector<char> solid(120 * 120, 0), filled(120 * 120, 0);
      std::array<int, 120> pileTop{};
      // A column's pileTop is its first solid pixel (120 if there is none). In-shape pixels below
      // that point that are not solid are marked filled, so gaps under the pile count as heap.
      for (int x = 0; x < 120; ++x) {
        pileTop[x] = 120;
        for (int y = 0; y < 120; ++y) {
          if (qAlpha(art.pixel(x, y)) >= kSolid) {
            solid[y * 120 + x] = 1;
            pileTop[x] = std::min(pileTop[x], y);
          }
        }
        for (int y = pileTop[x]; y < 120; ++y) {
          if (inShape(x, y) && !solid[y * 120 + x]) filled[y * 120 + x] = 1;
        }
      }
      // The wall is everything reachable from the square's border through pixels that are neither
      // solid nor filled.
      std::vector<char> wall(120 * 120, 0);
      std::vector<int> todo;
      auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 120 || y >= 120) return;
        const int i = y * 120 + x;
        if (wall[i] || solid[i] || filled[i]) return;
        wall[i] = 1;
        todo.push_back(i);
      };
      // Seeds the fill from all four borders and spreads it four-connected with an explicit stack;
      // reach ignores pixels already marked.
      for (int i = 0; i < 120; ++i) {
        reach(i, 0);
        reach(i, 119);
        reach(0, i);
        reach(119, i);
      }
      while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        reach(i % 120 - 1, i / 120);
        reach(i % 120 + 1, i / 120);
        reach(i % 120, i / 120 - 1);
        reach(i % 120, i / 120 + 1);
      }
      // Whatever the wall cannot reach and is not solid is an enclosed hole, and it becomes heap
      // too.
      for (int i = 0; i < 120 * 120; ++i) {
        if (!wall[i] && !solid[i]) filled[i] = 1;
      }
      // Every tile of the shape must be mostly heap, or the silhouette would mislead.
      done = true;
      // A tile passes with at least 140 of its 225 pixels not wall (0.62 × 225 = 139.5). One
      // failing tile rejects the seed.
      for (int ty = 0; ty < 8 && done; ++ty) {
        for (int tx = shape[ty].first; tx < shape[ty].first + shape[ty].count && done; ++tx) {
          int covered = 0;
          for (int y = 15 * ty; y < 15 * ty + 15; ++y) {
            for (int x = 15 * tx; x < 15 * tx + 15; ++x) covered += wall[y * 120 + x] ? 0 : 1;
          }
          done = covered >= 225 * 0.62;
        }
      }
      if (!done) continue;

      // The slot origin: picture 13 starts at x 360, y 240.
      const int x0 = 120 * (pic % 10), y0 = 240 * (pic / 10);
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
          const int i = y * 120 + x;
          const QRgb b = brick.pixel(x, y);
          // Wall pixels copy the brick into both halves of the slot.
          if (wall[i]) {
            sheet.setPixel(x0 + x, y0 + 120 + y, b);
            sheet.setPixel(x0 + x, y0 + y, b);
            continue;
          }
          // Every non-wall pixel must lie in the shape; otherwise the program prints the pixel and
          // exits with status 1.
          if (!inShape(x, y)) {
            std::fprintf(stderr, "assetgen: picture %d spills out of its shape at %d,%d\n", pic,
                         x, y);
            std::exit(1);
          }
          // Light falls on the top of the pile; its lower layers are in its own shade.
          const int depthTop = pileTop[x] < 120 ? pileTop[x] : y;
          const double t = std::clamp((y - depthTop) / 60.0, 0.0, 1.0);
          const double light = 1.04 - 0.26 * t;
          const double gy = std::clamp((y - depthTop) / 40.0, 0.0, 1.0);
          const QColor under = Shade(shadow, 1.0 - 0.35 * gy);
          // Edge pixels stay smooth against the wall; inside, gaps show the pile's shade.
          bool edge = false;
          // A pixel touching the wall in any of its four neighbours is on the edge.
          for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < 120 && ny < 120 && wall[ny * 120 + nx]) edge = true;
          }
          // s is premultiplied, so src·light is already weighted by alpha, and the backing fills
          // the remaining share of 255 - a. The result is rounded and clamped to 0..255, since
          // light above 1 can push a channel past 255.
          const QRgb s = art.pixel(x, y);  // premultiplied
          const int a = qAlpha(s);
          auto channel = [&](int src, int back) {
            const double lit = src * light;
            return std::clamp(static_cast<int>(lit + back * (255 - a) / 255.0 + 0.5), 0, 255);
          };
          // Solid edge pixels blend over the brick so their antialiased rim meets the wall. Every
          // other heap pixel blends over the deepening shade.
          const QRgb backing = edge && solid[i] ? b : Opaque(under);
          QRgb out = qRgb(channel(qRed(s), qRed(backing)), channel(qGreen(s), qGreen(backing)),
                          channel(qBlue(s), qBlue(backing)));
          // A heap pixel that happens to match the wall would read as a hole in the picture.
          if ((out & 0xFFFFFF) == (b & 0xFFFFFF)) out = qRgb(qRed(out), qGreen(out), qBlue(out) ^ 1);
          sheet.setPixel(x0 + x, y0 + 120 + y, out);
          // The upper half shows the heap as solid black.
          sheet.setPixel(x0 + x, y0 + y, qRgb(0, 0, 0));
        }
      }
    }
    // Forty rejected seeds stop the program with status 1.
    if (!done) {
      std::fprintf(stderr, "assetgen: picture %d: no seed fills every tile of its shape\n", pic);
      std::exit(1);
    }
  }
  return sheet;
}

}  // namespace morvane::assetgen
