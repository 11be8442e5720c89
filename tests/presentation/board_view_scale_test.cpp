// The box larger than the board: the board scaled and centred, the mouse mapped to it.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "presentation/board_view.h"
#include "synthetic_sheets.h"

namespace morvane {
namespace {

struct ScaledView : testing::Test {
  SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  std::int32_t tongue = 0;
  Board board{sheets, state, tongue};
  BoardView view{board};

  void SetUp() override {
    board.Paint();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QImage Shot() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb At(int bx, int by) const { return 0xFF000000u | board.surface().Pixel(bx, by); }
};

TEST_F(ScaledView, WholeFactorsShowEveryBoardPixelAsAnEvenSquareInTheMiddle) {
  struct Case {
    QSize box;
    int n, left, top;
  };
  for (const Case& c :
       {Case{{1000, 666}, 2, 0, 0}, Case{{1600, 999}, 3, 50, 0}, Case{{1500, 1011}, 3, 0, 6}}) {
    view.resize(c.box);
    const QImage shot = Shot();
    for (int by = 0; by < 333; ++by) {
      for (int bx = 0; bx < 500; ++bx) {
        for (int j = 0; j < c.n; ++j)
          for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(shot.pixel(c.left + bx * c.n + i, c.top + by * c.n + j), At(bx, by))
                << c.n << "x " << bx << "," << by;
      }
    }
    if (c.left > 0) {
      EXPECT_EQ(shot.pixel(c.left - 1, 100), kBoardMarginColour);
      EXPECT_EQ(shot.pixel(c.left + 500 * c.n, 100), kBoardMarginColour);
    }
    if (c.top > 0) {
      EXPECT_EQ(shot.pixel(700, c.top - 1), kBoardMarginColour);
      EXPECT_EQ(shot.pixel(700, c.top + 333 * c.n), kBoardMarginColour);
    }
  }
}

TEST_F(ScaledView, ChangedCellsAreShownAtTheScale) {
  view.resize(1250, 832);  // 2.5
  (void)Shot();
  board.DrawParcel(121, 296, 7);
  const QImage shot = Shot();
  // The cell's inner pixels, each at the device pixel at its centre.
  for (int by = 298; by < 314; ++by)
    for (int bx = 123; bx < 174; ++bx)
      ASSERT_EQ(shot.pixel(static_cast<int>((bx + 0.5) * 2.5), static_cast<int>((by + 0.5) * 2.5)),
                At(bx, by));
}

// A paint of cells far apart (two specials changing phase at once) draws each of them, at 1x
// and scaled, and nothing between them.
TEST_F(ScaledView, APaintOfSeveralRectanglesDrawsEachAndNothingElse) {
  for (int n : {1, 2}) {
    view.resize(500 * n, 333 * n);
    (void)Shot();
    board.DrawParcel(ColumnX(0), SlotY(3), 50);
    board.DrawParcel(ColumnX(3), SlotY(9), -53);
    const QRect first(ColumnX(0) * n, SlotY(3) * n, kCellWidth * n, kCellHeight * n);
    const QRect second(ColumnX(3) * n, SlotY(9) * n, kCellWidth * n, kCellHeight * n);
    QImage target(view.size(), QImage::Format_RGB32);
    const QRgb untouched = 0xFF123456u;
    target.fill(untouched);
    {
      QPainter painter(&target);
      view.Present(painter, QRegion(first) + QRegion(second));
    }
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const bool inside = first.contains(x, y) || second.contains(x, y);
        ASSERT_EQ(target.pixel(x, y), inside ? At(x / n, y / n) : untouched)
            << n << "x at " << x << "," << y;
      }
    }
  }
}

void Send(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, p, w.mapToGlobal(p), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

TEST_F(ScaledView, MouseMapsToBoardPixelsAtThreeTimesTheSize) {
  view.resize(1600, 999);  // 3x, 50 pixels of margin left and right
  std::vector<std::string> got;
  QObject::connect(&view, &BoardView::pressed, [&](MouseButton, int x, int y) {
    got.push_back("pressed " + std::to_string(x) + "," + std::to_string(y));
  });
  QObject::connect(&view, &BoardView::moved, [&](int x, int y) {
    got.push_back("moved " + std::to_string(x) + "," + std::to_string(y));
  });
  QObject::connect(&view, &BoardView::released, [&](int x, int y) {
    got.push_back("released " + std::to_string(x) + "," + std::to_string(y));
  });
  QObject::connect(&view, &BoardView::clicked, [&] { got.push_back("clicked"); });

  // Every device pixel of board pixel (bx, by) is (50 + 3bx .. 52 + 3bx, 3by .. 3by + 2).
  for (const QPoint b : {QPoint(0, 0), QPoint(121, 296), QPoint(499, 332)}) {
    for (int k : {0, 2}) {
      EXPECT_EQ(view.BoardPoint(QPointF(50 + 3 * b.x() + k + 0.5, 3 * b.y() + k + 0.5)), b);
    }
  }
  Send(view, QEvent::MouseButtonPress, {50 + 3 * 130 + 1, 3 * 200 + 1}, Qt::LeftButton,
       Qt::LeftButton);
  Send(view, QEvent::MouseMove, {1590, 500}, Qt::NoButton, Qt::LeftButton);  // right margin
  Send(view, QEvent::MouseButtonRelease, {10, 990}, Qt::LeftButton, Qt::NoButton);
  // A click on the margin takes nothing but is still a click in the box (as was the one
  // released in the corner above).
  Send(view, QEvent::MouseButtonPress, {20, 300}, Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, {20, 300}, Qt::LeftButton, Qt::NoButton);
  const std::vector<std::string> want = {"pressed 130,200", "moved 499,166",  "released 0,330",
                                         "clicked",         "released 0,100", "clicked"};
  EXPECT_EQ(got, want);
}

TEST_F(ScaledView, AResizeRedrawsOnce) {
  QTest::qWait(20);
  for (const QSize size : {QSize(1000, 666), QSize(1234, 777), QSize(500, 333)}) {
    const int before = view.paintCount();
    view.resize(size);
    QTest::qWait(30);
    EXPECT_EQ(view.paintCount() - before, 1) << size.width();
  }
}

}  // namespace
}  // namespace morvane
