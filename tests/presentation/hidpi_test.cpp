// Runs under a forced device pixel ratio (QT_SCALE_FACTOR, set by the test's environment).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "presentation/board_view.h"
#include "synthetic_sheets.h"

namespace morvane {
namespace {

// The default window at any device ratio: the board covers the whole box (no band), whole
// ratios show every board pixel as an even square, and in between every board pixel still
// has the device pixel at its centre to itself.
TEST(HighDensity, TheBoardFillsTheBoxWithEveryPixelPresent) {
  const SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  std::int32_t tongue = 0;
  Board board(sheets, state, tongue);
  board.Paint();
  BoardView view(board);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  const qreal dpr = view.devicePixelRatioF();
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.width(), static_cast<int>(std::ceil(500 * dpr)));
  const bool whole = dpr == std::round(dpr);
  const auto board_at = [&](int bx, int by) { return 0xFF000000u | board.surface().Pixel(bx, by); };
  for (int by = 0; by < 333; ++by) {
    for (int bx = 0; bx < 500; ++bx) {
      if (whole) {
        const int n = static_cast<int>(dpr);
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(shot.pixel(bx * n + i, by * n + j), board_at(bx, by)) << bx << "," << by;
      } else {
        const int x = static_cast<int>((bx + 0.5) * dpr), y = static_cast<int>((by + 0.5) * dpr);
        ASSERT_EQ(shot.pixel(x, y), board_at(bx, by)) << bx << "," << by;
      }
    }
  }
  // No band: every device pixel lies between the board pixels it covers, channel by channel.
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const int bx0 = std::min(499, static_cast<int>(x / dpr));
      const int bx1 = std::min(499, static_cast<int>((x + 1) / dpr - 1e-9));
      const int by0 = std::min(332, static_cast<int>(y / dpr));
      const int by1 = std::min(332, static_cast<int>((y + 1) / dpr - 1e-9));
      for (int shift : {0, 8, 16}) {
        int lo = 255, hi = 0;
        for (int by : {by0, by1}) {
          for (int bx : {bx0, bx1}) {
            const int c = static_cast<int>((board_at(bx, by) >> shift) & 0xFF);
            lo = std::min(lo, c);
            hi = std::max(hi, c);
          }
        }
        const int c = static_cast<int>((shot.pixel(x, y) >> shift) & 0xFF);
        ASSERT_TRUE(c >= lo && c <= hi) << "at " << x << "," << y;
      }
    }
  }

  // The mouse reaches the game in board pixels.
  for (const QPointF p : {QPointF(0, 0), QPointF(100.25, 50.5), QPointF(333.3, 222.2)}) {
    EXPECT_EQ(view.BoardPoint(p), QPoint(static_cast<int>(p.x()), static_cast<int>(p.y())))
        << p.x();
  }
}

// The keyboard's cursor is drawn in board pixels, so it frames the same cells at any ratio.
TEST(HighDensity, TheColumnCursorFramesItsCells) {
  const SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  state.counts = {0, 0, 2, 0};
  std::int32_t tongue = 0;
  Board board(sheets, state, tongue);
  board.Paint();
  ColumnCursor cursor(state);
  BoardView view(board);
  view.SetCursor(&cursor);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  cursor.Show(2);
  const qreal dpr = view.devicePixelRatioF();
  // The device pixel at the centre of a board pixel.
  const auto at = [dpr](int bx, int by) {
    return QPoint(static_cast<int>((bx + 0.5) * dpr), static_cast<int>((by + 0.5) * dpr));
  };
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
  for (int y : {SlotY(2) + 10, kHandY + 10}) {
    EXPECT_EQ(shot.pixelColor(at(ColumnX(2) - 2, y)), QColor(255, 224, 32)) << y;
    EXPECT_EQ(shot.pixel(at(ColumnX(2) + 20, y)),
              0xFF000000u | board.surface().Pixel(ColumnX(2) + 20, y))
        << y;
  }
  view.SetCursor(nullptr);
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  morvane::ConfigureBoardScaling();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
