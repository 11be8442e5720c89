// The background, parcel and digit sheets: the pixels the game's geometry relies on.
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "tests/assets/asset_files.h"

namespace morvane {
namespace {

using test::IsBlack;

// True inside the hand bar and the four shafts, the pixels that must be pure black. Shaft c spans
// x 45+76c to 99+76c, 55 pixels wide like a parcel cell; for c = 3 that is 273 to 327, so the bar
// ends flush with the last shaft. The bar's rows 16 to 35 are row 15, and the shafts' rows 36 to
// 315 are rows 14 down to 1, of the grid that CellAt in the fakes reads as y = 316 - 20 * row.
bool InHoles(int x, int y) {
  if (y >= 16 && y <= 35 && x >= 45 && x <= 327) return true;  // hand bar
  for (int c = 0; c < 4; ++c) {
    if (y >= 36 && y <= 315 && x >= 45 + 76 * c && x <= 99 + 76 * c) {
      return true;  // shafts
    }
  }
  return false;
}

// Spread between the strongest and weakest channel: 0 for any grey, 150 for (200, 100, 50).
int Chroma(QRgb c) {
  return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}

// Checks both directions at once: a black pixel outside the holes fails, and so does a non-black
// one inside. ASSERT stops at the first mismatch, so a bad region reports one coordinate.
TEST(Background, BlackExactlyUnderTheHandBarAndTheShafts) {
  const QImage bg = test::LoadSheet("background");
  for (int y = 0; y < bg.height(); ++y) {
    for (int x = 0; x < bg.width(); ++x) {
      ASSERT_EQ(IsBlack(bg.pixel(x, y)), InHoles(x, y)) << x << "," << y;
    }
  }
}

TEST(Background, FramePlaqueAndBrick) {
  const QImage bg = test::LoadSheet("background");
  // A dark frame three pixels wide along every edge.
  for (int y = 0; y < bg.height(); ++y) {
    for (int x = 0; x < bg.width(); ++x) {
      // Distance to the nearest edge; x = 1 halfway down the left edge gives d = 1, inside the
      // three-pixel ring.
      const int d = std::min({x, y, bg.width() - 1 - x, bg.height() - 1 - y});
      if (d < 3) {
        ASSERT_LT(qGray(bg.pixel(x, y)), 70) << x << "," << y;
      }
    }
  }
  // The plaque is grey stone, dark enough for white digits; the dispatch square is brick.
  auto meanOf = [&bg](int x0, int y0, int x1, int y1, int& chroma, int& grey, int& redOverBlue) {
    // The sums run in long over the inclusive rectangle, and n is counted in the inner loop's
    // increment, so the divisions below give means truncated toward zero; the red-minus-blue mean
    // may be negative.
    long c = 0, g = 0, rb = 0, n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x, ++n) {
        c += Chroma(bg.pixel(x, y));
        g += qGray(bg.pixel(x, y));
        rb += qRed(bg.pixel(x, y)) - qBlue(bg.pixel(x, y));
      }
    }
    chroma = static_cast<int>(c / n), grey = static_cast<int>(g / n),
    redOverBlue = static_cast<int>(rb / n);
  };
  int chroma = 0, grey = 0, rb = 0;
  // Plaque, 119 by 66 pixels: low chroma means grey, and a grey level between 70 and 160 is
  // neither black nor too light for white digits.
  meanOf(357, 42, 475, 107, chroma, grey, rb);
  EXPECT_LT(chroma, 16);
  EXPECT_GT(grey, 70);
  EXPECT_LT(grey, 160);
  // Dispatch square, 120 by 120: only the mean excess of red over blue is checked here.
  meanOf(354, 190, 473, 309, chroma, grey, rb);
  EXPECT_GT(rb, 40);
}

struct Cell {
  int column, row;
};

QImage CellImage(const QImage& sheet, Cell c) {
  return sheet.copy(55 * c.column, 20 * c.row, 55, 20);
}

// The eleven cells expected to hold one identical empty grey frame: (1, 0), columns 2 and 3 at
// rows 13 to 15, and column 4 at rows 5 to 8.
std::vector<Cell> PlainGreyCells() {
  std::vector<Cell> cells = {{1, 0}};
  for (int r = 13; r <= 15; ++r) cells.push_back({2, r}), cells.push_back({3, r});
  for (int r = 5; r <= 8; ++r) cells.push_back({4, r});
  return cells;
}

bool IsPlainGrey(Cell c) {
  for (Cell g : PlainGreyCells()) {
    if (g.column == c.column && g.row == c.row) return true;
  }
  return false;
}

// The sheet is read as 5 columns by 16 rows, column 4 from row 9 on holding the vanish masks. Cell
// (0, 0) must be all 1100 pixels black; every other cell must be less than half black, under 550.
TEST(Parcels, EmptyCellBlackAndEveryParcelFramed) {
  const QImage sheet = test::LoadSheet("parcels");
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 16; ++row) {
      if (col == 4 && row >= 9) continue;  // the vanish masks
      SCOPED_TRACE(testing::Message() << "cell " << col << "," << row);
      const QImage cell = CellImage(sheet, {col, row});
      int black = 0;
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 55; ++x) black += IsBlack(cell.pixel(x, y)) ? 1 : 0;
      }
      if (col == 0 && row == 0) {
        EXPECT_EQ(black, 55 * 20);
        continue;
      }
      EXPECT_LT(black, 55 * 20 / 2);
      // The grey bevelled frame: a grey border, bright at the top left and dark at the bottom
      // right.
      const bool upperHalf = col == 4 && row == 3, lowerHalf = col == 4 && row == 4;
      // Cell (4, 3) is checked only along its top edge and (4, 4) only along its bottom. Columns 2
      // to 52 skip the corners, where the light and dark bevel edges meet.
      for (int x = 2; x < 53; ++x) {
        if (!lowerHalf) {
          EXPECT_LT(Chroma(cell.pixel(x, 1)), 12);
          EXPECT_GT(qGray(cell.pixel(x, 0)), 180);
        }
        if (!upperHalf) {
          EXPECT_LT(Chroma(cell.pixel(x, 18)), 12);
          EXPECT_LT(qGray(cell.pixel(x, 19)), 100);
        }
      }
      for (int y = 2; y < 18; ++y) {
        EXPECT_LT(Chroma(cell.pixel(0, y)), 12);
        EXPECT_LT(Chroma(cell.pixel(54, y)), 12);
        // At each row the left edge must be brighter than the right, the bevel's light falling
        // from the top left.
        EXPECT_GT(qGray(cell.pixel(0, y)), qGray(cell.pixel(54, y)));
      }
    }
  }
}

// Every plain cell must equal (1, 0), and all other cells, with (1, 0) appended once, must differ
// pairwise: 63 images and 1953 comparisons.
TEST(Parcels, AllCellsDistinctExceptThePlainGreyFrames) {
  const QImage sheet = test::LoadSheet("parcels");
  const QImage grey = CellImage(sheet, {1, 0});
  std::vector<std::pair<Cell, QImage>> others;
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 16; ++row) {
      const Cell c{col, row};
      if (col == 4 && row >= 9) continue;
      if (IsPlainGrey(c)) {
        EXPECT_EQ(CellImage(sheet, c), grey) << "plain frame " << col << "," << row;
      } else {
        others.emplace_back(c, CellImage(sheet, c));
      }
    }
  }
  others.emplace_back(Cell{1, 0}, grey);
  for (size_t i = 0; i < others.size(); ++i) {
    for (size_t j = i + 1; j < others.size(); ++j) {
      EXPECT_NE(others[i].second, others[j].second)
          << others[i].first.column << "," << others[i].first.row << " and "
          << others[j].first.column << "," << others[j].first.row;
    }
  }
}

// Each mask must be strictly black or white once alpha is masked off. Black pixels are stored by
// index y * 55 + x, 0 to 1099, so the sets compare pixel for pixel.
TEST(Parcels, VanishFramesCountsNotNestedAndTogetherBlack) {
  const QImage sheet = test::LoadSheet("parcels");
  const int expected[7] = {106, 289, 537, 770, 918, 1032, 1096};
  std::vector<std::set<int>> black(7);
  for (int k = 0; k < 7; ++k) {
    const QImage frame = CellImage(sheet, {4, 9 + k});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 55; ++x) {
        const QRgb c = frame.pixel(x, y) & 0xFFFFFF;
        ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << "frame " << k << " pixel " << x << "," << y;
        if (c == 0) black[k].insert(y * 55 + x);
      }
    }
    EXPECT_EQ(static_cast<int>(black[k].size()), expected[k]) << "frame " << k;
  }
  for (int a = 0; a < 7; ++a) {
    for (int b = 0; b < 7; ++b) {
      if (a == b) continue;
      // std::includes needs sorted ranges, which std::set iteration gives; a mask lying wholly
      // inside another would add nothing when the masks are combined.
      EXPECT_FALSE(
          std::includes(black[b].begin(), black[b].end(), black[a].begin(), black[a].end()))
          << "frame " << a << " lies inside frame " << b;
    }
  }
  std::set<int> all;
  for (const auto& s : black) all.insert(s.begin(), s.end());
  // 1100 is 55 * 20: together the masks blacken the whole cell.
  EXPECT_EQ(all.size(), 1100u);
}

// Applied in order, the masks darken the cell step by step: after frame k about frame k's own
// share is black, so every frame visibly advances the fade.
TEST(Parcels, VanishFramesFadeSteadily) {
  const QImage sheet = test::LoadSheet("parcels");
  const int expected[7] = {106, 289, 537, 770, 918, 1032, 1096};
  std::vector<bool> dark(55 * 20, false);
  int before = 0;
  for (int k = 0; k < 7; ++k) {
    const QImage frame = CellImage(sheet, {4, 9 + k});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 55; ++x) {
        if (IsBlack(frame.pixel(x, y))) dark[y * 55 + x] = true;
      }
    }
    const int now = static_cast<int>(std::count(dark.begin(), dark.end(), true));
    SCOPED_TRACE(testing::Message() << "after frame " << k << ": " << now << " black, "
                                    << now - before << " new");
    EXPECT_LE(now - expected[k], 110);  // within a tenth of the cell of the frame's own share
    if (k > 0) {
      // Each step must add at least half the growth of the frames' own counts: after frame 1, (289
      // - 106) / 2 = 91 new pixels.
      EXPECT_GE(now - before, (expected[k] - expected[k - 1]) / 2);
    }
    before = now;
  }
}

// The wrapping inside the frame, as floating-point colours.
struct Inset {
  // The cell minus its three-pixel frame on each side: 55 - 6 = 49 by 20 - 6 = 14.
  static constexpr int kW = 49, kH = 14;
  std::array<std::array<double, 3>, kW * kH> px;
  const std::array<double, 3>& at(int x, int y) const { return px[y * kW + x]; }
};

Inset InsetOf(const QImage& sheet, Cell c) {
  Inset in{};
  for (int y = 0; y < Inset::kH; ++y) {
    for (int x = 0; x < Inset::kW; ++x) {
      const QRgb v = sheet.pixel(55 * c.column + 3 + x, 20 * c.row + 3 + y);
      in.px[y * Inset::kW + x] = {double(qRed(v)), double(qGreen(v)), double(qBlue(v))};
    }
  }
  return in;
}

// Mean absolute channel difference where b, moved by (dx, dy), overlaps a.
double Difference(const Inset& a, const Inset& b, int dx, int dy) {
  double sum = 0;
  int n = 0;
  // For dx > 0 the overlap pairs columns dx to 48 of a with 0 to 48 - dx of b, 37 columns at dx =
  // 12. n stays positive while |dx| < 49 and |dy| < 14, which the caller's ranges keep.
  for (int y = std::max(0, dy); y < std::min(Inset::kH, Inset::kH + dy); ++y) {
    for (int x = std::max(0, dx); x < std::min(Inset::kW, Inset::kW + dx); ++x) {
      for (int ch = 0; ch < 3; ++ch) sum += std::abs(a.at(x, y)[ch] - b.at(x - dx, y - dy)[ch]);
      ++n;
    }
  }
  return sum / (3.0 * n);
}

// Each look-alike (code 16 + k beside code k) shares its partner's colours, so the two are
// confused at a glance, but its pattern differs by more than a shift: at the best alignment
// within a quarter of the cell the two still differ clearly.
TEST(Parcels, LookAlikesShareColoursButDifferBeyondAShift) {
  const QImage sheet = test::LoadSheet("parcels");
  // Tries all 225 shifts of up to 12 pixels across and 4 up or down, keeping the smallest mean
  // difference.
  for (int k = 1; k <= 15; ++k) {
    const Inset a = InsetOf(sheet, {0, k}), b = InsetOf(sheet, {1, k});
    double best = 1e9;
    int bestDx = 0, bestDy = 0;
    for (int dy = -4; dy <= 4; ++dy) {
      for (int dx = -12; dx <= 12; ++dx) {
        const double d = Difference(a, b, dx, dy);
        if (d < best) best = d, bestDx = dx, bestDy = dy;
      }
    }
    std::array<double, 3> meanA{}, meanB{};
    for (int i = 0; i < Inset::kW * Inset::kH; ++i) {
      for (int ch = 0; ch < 3; ++ch) {
        meanA[ch] += a.px[i][ch] / (Inset::kW * Inset::kH);
        meanB[ch] += b.px[i][ch] / (Inset::kW * Inset::kH);
      }
    }
    const double glance = std::hypot(meanA[0] - meanB[0], meanA[1] - meanB[1], meanA[2] - meanB[2]);
    SCOPED_TRACE(testing::Message() << "codes " << k << " and " << 16 + k << ": best shift ("
                                    << bestDx << ", " << bestDy << ") difference " << best
                                    << ", mean colours " << glance << " apart");
    EXPECT_GE(best, 30.0);
    EXPECT_LE(glance, 30.0);
  }
}

// Ten 16-by-25 faces side by side in rows 0 to 24, each with its mask directly below in rows 25 to
// 49.
TEST(Digits, FaceWhiteOnBlackAndMaskItsInverse) {
  const QImage sheet = test::LoadSheet("digits");
  std::vector<QImage> faces;
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE(testing::Message() << "digit " << d);
    int white = 0, edge = 0;
    for (int y = 0; y < 25; ++y) {
      for (int x = 16 * d; x < 16 * d + 16; ++x) {
        const QRgb f = sheet.pixel(x, y), m = sheet.pixel(x, y + 25);
        ASSERT_TRUE(qRed(f) == qGreen(f) && qGreen(f) == qBlue(f));
        ASSERT_EQ(qRed(m), 255 - qRed(f));
        ASSERT_EQ(qGreen(m), 255 - qGreen(f));
        ASSERT_EQ(qBlue(m), 255 - qBlue(f));
        white += qRed(f) == 255 ? 1 : 0;
        edge += (qRed(f) > 0 && qRed(f) < 255) ? 1 : 0;
      }
    }
    EXPECT_GT(white, 25);  // a solid figure
    EXPECT_GT(edge, 10);   // with smooth edges
    // Nothing touches the neighbouring digit.
    for (int y = 0; y < 25; ++y) {
      // A black first and last column gives each face a one-pixel margin.
      EXPECT_EQ(qRed(sheet.pixel(16 * d, y)), 0);
      EXPECT_EQ(qRed(sheet.pixel(16 * d + 15, y)), 0);
    }
    faces.push_back(sheet.copy(16 * d, 0, 16, 25));
  }
  for (int a = 0; a < 10; ++a) {
    for (int b = a + 1; b < 10; ++b) EXPECT_NE(faces[a], faces[b]) << a << " and " << b;
  }
}

}  // namespace
}  // namespace morvane
