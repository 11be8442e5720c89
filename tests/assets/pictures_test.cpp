// The thirty level pictures: each heap stays inside its tile shape, and its covered state is the
// heap's solid black silhouette on the board's own brick.
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <vector>

#include "core/tables.h"
#include "tests/assets/asset_files.h"

namespace morvane {
namespace {

bool InShape(int picture, int tile) {
  const ShapeRun run = ShapeTable[picture][tile / 8];
  return tile % 8 >= run.first && tile % 8 < run.first + run.count;
}

class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    sheet_ = test::LoadSheet("pictures");
    brick_ = test::LoadSheet("background").copy(354, 190, 120, 120);
    ASSERT_EQ(sheet_.size(), QSize(1200, 720));
  }
  QRgb Covered(int p, int x, int y) const {
    return sheet_.pixel(120 * (p % 10) + x, 240 * (p / 10) + y);
  }
  QRgb Uncovered(int p, int x, int y) const {
    return sheet_.pixel(120 * (p % 10) + x, 240 * (p / 10) + 120 + y);
  }

  // Wall pixels of the covered square that the silhouette cuts off from the square's edge: the
  // brick showing through cracks and holes in the heap. Wall counts as connected only through
  // its four neighbours, so a diagonal chink between two boxes is a hole too.
  int EnclosedWall(int p) const {
    std::vector<char> reached(120 * 120, 0);
    std::vector<int> todo;
    auto visit = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= 120 || y >= 120 || reached[y * 120 + x]) return;
      if (test::IsBlack(Covered(p, x, y))) return;
      reached[y * 120 + x] = 1;
      todo.push_back(y * 120 + x);
    };
    for (int i = 0; i < 120; ++i) {
      visit(i, 0);
      visit(i, 119);
      visit(0, i);
      visit(119, i);
    }
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int x = at % 120, y = at / 120;
      visit(x - 1, y);
      visit(x + 1, y);
      visit(x, y - 1);
      visit(x, y + 1);
    }
    int enclosed = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        enclosed += !reached[y * 120 + x] && !test::IsBlack(Covered(p, x, y)) ? 1 : 0;
      }
    }
    return enclosed;
  }

  QImage sheet_, brick_;
};

TEST_F(Pictures, OutsideTheShapeBothStatesShowTheDispatchSquaresBrick) {
  for (int p = 0; p < kPictures; ++p) {
    for (int t = 0; t < 64; ++t) {
      if (InShape(p, t)) continue;
      for (int y = 15 * (t / 8); y < 15 * (t / 8) + 15; ++y) {
        for (int x = 15 * (t % 8); x < 15 * (t % 8) + 15; ++x) {
          ASSERT_EQ(Covered(p, x, y), brick_.pixel(x, y)) << "picture " << p << " tile " << t;
          ASSERT_EQ(Uncovered(p, x, y), brick_.pixel(x, y)) << "picture " << p << " tile " << t;
        }
      }
    }
  }
}

TEST_F(Pictures, CoveredShapeIsTheHeapsBlackSilhouette) {
  for (int p = 0; p < kPictures; ++p) {
    for (int t = 0; t < 64; ++t) {
      if (!InShape(p, t)) continue;
      int black = 0;
      for (int y = 15 * (t / 8); y < 15 * (t / 8) + 15; ++y) {
        for (int x = 15 * (t % 8); x < 15 * (t % 8) + 15; ++x) {
          const QRgb c = Covered(p, x, y), u = Uncovered(p, x, y), b = brick_.pixel(x, y);
          // Covered: black where the heap is, the same brick elsewhere.
          ASSERT_TRUE(test::IsBlack(c) || c == b) << "picture " << p << " at " << x << "," << y;
          if (u != b) {
            ASSERT_TRUE(test::IsBlack(c)) << "picture " << p << " at " << x << "," << y;
          }
          black += test::IsBlack(c) ? 1 : 0;
        }
      }
      // The heap fills most of every tile of its shape.
      EXPECT_GE(black, 225 * 6 / 10) << "picture " << p << " tile " << t;
    }
  }
}

TEST_F(Pictures, SilhouettesEncloseNoWall) {
  for (int p = 0; p < kPictures; ++p) EXPECT_EQ(EnclosedWall(p), 0) << "picture " << p;
}

TEST_F(Pictures, PictureCoversExactlyTheSilhouettesPixels) {
  for (int p = 0; p < kPictures; ++p) {
    int mismatched = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 120; ++x) {
        const bool heap = Uncovered(p, x, y) != brick_.pixel(x, y);
        mismatched += heap != test::IsBlack(Covered(p, x, y)) ? 1 : 0;
      }
    }
    EXPECT_EQ(mismatched, 0) << "picture " << p;
  }
}

TEST_F(Pictures, ThirtyDifferentPictures) {
  for (int a = 0; a < kPictures; ++a) {
    for (int b = a + 1; b < kPictures; ++b) {
      int differing = 0;
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) differing += Uncovered(a, x, y) != Uncovered(b, x, y) ? 1 : 0;
      }
      EXPECT_GT(differing, 120 * 120 / 10) << "pictures " << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace morvane
