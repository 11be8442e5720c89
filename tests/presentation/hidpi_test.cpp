// Runs under a forced device pixel ratio (QT_SCALE_FACTOR, set by the test's environment).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>

#include "presentation/board_view.h"
#include "synthetic_sheets.h"

namespace morvane {
namespace {

TEST(HighDensity, EveryBoardPixelBecomesAnEvenSquare) {
  const SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  std::int32_t tongue = 0;
  Board board(sheets, state, tongue);
  board.Paint();
  BoardView view(board);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  const qreal dpr = view.devicePixelRatioF();
  const int scale = WholeBoardScale(dpr);
  ASSERT_GT(dpr, 1.0) << "run with QT_SCALE_FACTOR above 1";
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
  ASSERT_GE(shot.width(), 500 * scale);
  ASSERT_GE(shot.height(), 333 * scale);
  for (int by = 0; by < 333; by += 7) {
    for (int bx = 0; bx < 500; bx += 3) {
      const QRgb want = 0xFF000000u | board.surface().Pixel(bx, by);
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i)
          ASSERT_EQ(shot.pixel(bx * scale + i, by * scale + j), want) << bx << "," << by;
    }
  }
  // Beyond the whole-factor board, a fractional ratio leaves only black.
  for (int x = 500 * scale; x < shot.width(); ++x) EXPECT_EQ(shot.pixel(x, 10), 0xFF000000u);

  // The mouse reaches the game in board pixels.
  for (const QPointF p : {QPointF(0, 0), QPointF(100.25, 50.5), QPointF(333.3, 222.2)}) {
    const QPoint b = view.BoardPoint(p);
    EXPECT_EQ(b.x(), static_cast<int>(std::floor(p.x() * dpr / scale)));
    EXPECT_EQ(b.y(), static_cast<int>(std::floor(p.y() * dpr / scale)));
  }
  if (scale == dpr) {
    EXPECT_EQ(view.BoardPoint(QPointF(100.5, 50.5)), QPoint(100, 50));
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
  const int scale = WholeBoardScale(view.devicePixelRatioF());
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
  for (int y : {SlotY(2) + 10, kHandY + 10}) {
    EXPECT_EQ(shot.pixelColor((ColumnX(2) - 2) * scale, y * scale), QColor(255, 224, 32)) << y;
    EXPECT_EQ(shot.pixel((ColumnX(2) + 20) * scale, y * scale),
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
