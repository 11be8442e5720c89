// The keyboard's column cursor: where its frames go, that it leaves the cells alone, and the
// areas it asks to have repainted.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "presentation/column_cursor.h"

namespace morvane {
namespace {

const QColor kFrame(255, 224, 32);

// The cursor painted on a grey board, through a painter that enlarges board pixels `scale` times.
QImage Painted(const ColumnCursor& cursor, int scale) {
  QImage image(kBoardWidth * scale, kBoardHeight * scale, QImage::Format_RGB888);
  image.fill(QColor(90, 90, 90));
  QPainter painter(&image);
  painter.scale(scale, scale);
  cursor.Paint(painter);
  return image;
}

TEST(ColumnCursor, FramesTheTopCellAndTheHandCellAtAnyScale) {
  GameState state;
  state.counts = {0, 3, 14, 1};
  ColumnCursor cursor(state);
  EXPECT_FALSE(cursor.visible());
  EXPECT_EQ(Painted(cursor, 1), [] {
    QImage grey(kBoardWidth, kBoardHeight, QImage::Format_RGB888);
    grey.fill(QColor(90, 90, 90));
    return grey;
  }());

  const struct {
    int column;
    int topSlot;  // an empty column frames its bottom cell
  } cases[] = {{0, 1}, {1, 3}, {2, 14}, {3, 1}};
  for (int scale : {1, 2}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "column " << c.column << " scale " << scale);
      cursor.Show(c.column);
      EXPECT_EQ(cursor.TopCell(), QRect(ColumnX(c.column), SlotY(c.topSlot), 55, 20));
      const QImage image = Painted(cursor, scale);
      for (int y : {SlotY(c.topSlot) + 10, kHandY + 10}) {
        EXPECT_EQ(image.pixelColor((ColumnX(c.column) - 2) * scale, y * scale), kFrame) << y;
        EXPECT_EQ(image.pixelColor((ColumnX(c.column) + 56) * scale, y * scale), kFrame) << y;
        // Inside the cell the board shows through.
        EXPECT_EQ(image.pixelColor((ColumnX(c.column) + 27) * scale, y * scale),
                  QColor(90, 90, 90));
      }
      // Nothing beyond the column's strip.
      const QRect strip = ColumnCursor::ColumnArea(c.column);
      for (int y = 0; y < kBoardHeight; y += 3) {
        for (int x = 0; x < kBoardWidth; x += 3) {
          if (strip.contains(x, y)) continue;
          ASSERT_EQ(image.pixelColor(x * scale, y * scale), QColor(90, 90, 90)) << x << "," << y;
        }
      }
    }
  }
}

TEST(ColumnCursor, AsksForTheOldAndTheNewStripOnlyWhenSomethingChanges) {
  GameState state;
  ColumnCursor cursor(state);
  std::vector<QRect> asked;
  cursor.SetChangeListener([&](const QRect& r) { asked.push_back(r); });
  cursor.Show(1);
  cursor.Show(1);
  cursor.Show(9);  // clamped to the last column
  cursor.Hide();
  cursor.Hide();
  const std::vector<QRect> want{ColumnCursor::ColumnArea(1), ColumnCursor::ColumnArea(1),
                                ColumnCursor::ColumnArea(3), ColumnCursor::ColumnArea(3)};
  EXPECT_EQ(asked, want);
  EXPECT_EQ(cursor.column(), 3);
  EXPECT_EQ(ColumnCursor::ColumnArea(0), QRect(41, 0, 63, kBoardHeight));
}

}  // namespace
}  // namespace morvane
