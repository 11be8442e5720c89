/*
 * Tests the Board, which draws sprite cells, seven-place numbers, captions and the dispatch
 * picture onto a 500 by 333 surface from a GameState and a language flag. The fixture builds the
 * board over synthetic sprite sheets in which every cell has one known colour. It paints the board
 * once and compares pixels with those colours or with the background sheet. The board reads the
 * state and the flag whenever it draws, so tests change fields and then call a draw method. A
 * change listener set on the board receives the rectangle of every draw.
 */
#include "presentation/board.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "synthetic_sheets.h"

namespace morvane {
namespace {

using test::CellColour;

// Member order matters: sheets, state and tongue are declared before board, so they are built
// first and the board is constructed over live objects.
struct BoardFixture : testing::Test {
  SpriteSheets sheets = test::MakeSyntheticSheets();
  GameState state;
  // -1 stands for an unset language flag, which CaptionsFollowTheLanguageFlag shows draws the same
  // captions as 0.
  std::int32_t tongue = -1;
  Board board{sheets, state, tongue};

  // An empty board: the background, with the status line and the dispatch square drawn.
  void SetUp() override { board.Paint(); }
  std::uint32_t At(int x, int y) const { return board.surface().Pixel(x, y); }
  // Stops at the first pixel that differs; a rectangle with zero width or height counts as
  // matching.
  bool RectIs(int x0, int y0, int w, int h, std::uint32_t colour) const {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }
  // The background sheet is indexed with board coordinates, so the sheet and the board share one
  // pixel grid.
  bool RectIsBackground(int x0, int y0, int w, int h) const {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (At(x, y) != sheets.background.Pixel(x, y)) return false;
    return true;
  }
};

// Codes 0..31 map to column code/16, row code%16; 32..40 to column 4, row code-32; 50..65 to
// column 2 and -50..-65 to column 3, row |code|-50; all others, including 41..49, -1..-49 and the
// int extremes, fall to cell (0,0). For example 34 gives (4,2) and -62 gives (3,12).
TEST(ParcelCellOf, FollowsTheLookupRule) {
  struct Case {
    int code;
    ParcelCell cell;
  };
  const Case cases[] = {
      {0, {0, 0}},    {1, {0, 1}},    {15, {0, 15}}, {16, {1, 0}},      {17, {1, 1}},
      {31, {1, 15}},  {32, {4, 0}},   {34, {4, 2}},  {35, {4, 3}},      {36, {4, 4}},
      {40, {4, 8}},   {41, {0, 0}},   {49, {0, 0}},  {50, {2, 0}},      {62, {2, 12}},
      {65, {2, 15}},  {66, {0, 0}},   {-1, {0, 0}},  {-49, {0, 0}},     {-50, {3, 0}},
      {-62, {3, 12}}, {-65, {3, 15}}, {-66, {0, 0}}, {INT_MAX, {0, 0}}, {INT_MIN, {0, 0}},
  };
  for (const Case& c : cases) {
    const ParcelCell cell = ParcelCellOf(c.code);
    EXPECT_EQ(cell.column, c.cell.column) << "code " << c.code;
    EXPECT_EQ(cell.row, c.cell.row) << "code " << c.code;
  }
}

// Every code in a wide range draws exactly its cell, and nothing around it.
TEST_F(BoardFixture, DrawParcelCopiesTheCellOfTheCode) {
  // All draws go to the same place, so each cell must fully overwrite the previous one; -70..70
  // reaches past every range boundary on both sides.
  for (int code = -70; code <= 70; ++code) {
    board.DrawParcel(121, 56, code);
    const ParcelCell cell = ParcelCellOf(code);
    ASSERT_TRUE(RectIs(121, 56, 55, 20, CellColour(cell.column, cell.row))) << "code " << code;
  }
  // Checked after all 141 draws. Left and right of the 55 by 20 cell is background; above and
  // below, the background is the black shaft, so those rows are compared with 0.
  EXPECT_TRUE(RectIsBackground(100, 40, 21, 50));  // left of the cell
  EXPECT_TRUE(RectIsBackground(176, 40, 21, 50));  // right of it
  EXPECT_TRUE(RectIs(121, 36, 55, 20, 0));         // the black shaft above it
  EXPECT_TRUE(RectIs(121, 76, 55, 20, 0));         // and below it
}

TEST_F(BoardFixture, DrawParcelIsClippedAtTheBoardEdge) {
  // At (480,320) only 20 by 13 pixels fit inside the board. At (-40,-10) only the cell's
  // lower-right 15 by 10 shows, and code 20 is cell (1,4).
  board.DrawParcel(480, 320, 5);
  EXPECT_TRUE(RectIs(480, 320, 20, 13, CellColour(0, 5)));
  board.DrawParcel(-40, -10, 20);
  EXPECT_TRUE(RectIs(0, 0, 15, 10, CellColour(1, 4)));
}

TEST_F(BoardFixture, DrawSlotDrawsTheCodeOfTheSlotInItsPlace) {
  state.columns[2][1] = 7;
  state.columns[3][15] = -55;
  state.columns[0][8] = 33;
  board.DrawSlot(2, 1);
  board.DrawSlot(3, 15);
  board.DrawSlot(0, 8);
  // Column c lies at x 45+76c and slot j at y 316-20j, so column 2 slot 1 is (197,296), column 3
  // slot 15 is (273,16), and code 33 is cell (4,1).
  EXPECT_TRUE(RectIs(197, 296, 55, 20, CellColour(0, 7)));
  EXPECT_TRUE(RectIs(273, 16, 55, 20, CellColour(3, 5)));
  EXPECT_TRUE(RectIs(45, 156, 55, 20, CellColour(4, 1)));
  const Surface before = board.surface();
  // Only columns 0..3 and slots 1..15 draw; the byte comparison over stride times height shows
  // these calls changed nothing.
  board.DrawSlot(4, 1);  // no such column or slot: nothing is drawn
  board.DrawSlot(0, 0);
  board.DrawSlot(0, 16);
  board.DrawSlot(-1, 3);
  EXPECT_EQ(std::memcmp(before.bits(), board.surface().bits(),
                        static_cast<std::size_t>(before.stride()) * before.height()),
            0);
}

TEST_F(BoardFixture, VanishFrameIsAndedOntoTheCell) {
  // Each frame goes over a fresh cell of code 50, cell (2,0); the expected pixel is the bitwise
  // AND of that colour and the frame's mask.
  for (int k = 9; k <= 15; ++k) {
    board.DrawParcel(197, 116, 50);
    board.DrawVanishFrame(k, 197, 116);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 55; ++x)
        ASSERT_EQ(At(197 + x, 116 + y), CellColour(2, 0) & test::VanishPixel(k, x, y))
            << "frame " << k << " at " << x << "," << y;
  }
  // Only rows 9..15 of column 4 are frames.
  board.DrawParcel(197, 116, 50);
  // Frames 8 and 16 lie outside 9..15, so the cell stays its plain colour.
  board.DrawVanishFrame(8, 197, 116);
  board.DrawVanishFrame(16, 197, 116);
  EXPECT_TRUE(RectIs(197, 116, 55, 20, CellColour(2, 0)));
}

// A place showing digit d: the white face bar, its black shadow 3 pixels right and down,
// and the background everywhere else in the place.
void ExpectDigitAt(const BoardFixture& f, int x, int y, int d) {
  // The shadow is decided first and the face second, so where they overlap the white face wins;
  // the face occupies rows 0..24 and the shadow reaches rows 3..27.
  for (int py = 0; py < 28; ++py) {
    for (int px = 0; px < 16; ++px) {
      std::uint32_t want = f.sheets.background.Pixel(x + px, y + py);
      if (px >= 3 && py >= 3 && test::DigitFace(d, px - 3, py - 3)) want = 0x000000;
      if (px < 16 && py < 25 && test::DigitFace(d, px, py)) want = 0xFFFFFF;
      ASSERT_EQ(f.At(x + px, y + py), want) << "digit " << d << " at " << x + px << "," << y + py;
    }
  }
}

TEST_F(BoardFixture, DigitShadowLiesThreePixelsRightAndDown) {
  board.DrawNumber(9, kLevelY);
  ExpectDigitAt(*this, 453, kLevelY, 9);
  // The face of 9 spans x 2..12 and y 3..21 of its place: right of it only the shadow, then
  // the plaque.
  for (int py = 0; py < 28; ++py) {
    // The face of 9 covers rows 3..21, so its shadow covers rows 6..24; columns 13..15 lie right
    // of the face, which ends at 12, yet within the shadow, which ends at 15.
    const bool shadowRow = py >= 6 && py <= 24;
    for (int px = 13; px <= 15; ++px)
      EXPECT_EQ(At(453 + px, kLevelY + py), shadowRow ? 0u : test::kPlaqueGrey) << px << "," << py;
    // Columns 16..18 are outside the 16-pixel place, and the shadow must not reach them.
    for (int px = 16; px <= 18; ++px)
      EXPECT_EQ(At(453 + px, kLevelY + py), test::kPlaqueGrey) << px << "," << py;
  }
}

TEST_F(BoardFixture, NumbersAreRightAlignedWithoutLeadingZerosAndClamped) {
  struct Case {
    std::int32_t value;
    const char* places;  // what the seven places show; a space shows only the plaque
  };
  // Values above 9999999 show as 9999999. Any character that is not a digit, including '-',
  // expects only the background in that place.
  const Case cases[] = {
      {1, "      1"},       {0, "      0"},        {1234, "   1234"},
      {9999999, "9999999"}, {10000000, "9999999"}, {12345678, "9999999"},
      {INT_MAX, "9999999"}, {-5, "     -5"},       {-1234567, "-123456"},
  };
  for (int y : {kLevelY, kScoreY}) {
    for (const Case& c : cases) {
      // 8888888 fills all seven places first, so a shorter value passes only if the draw clears
      // the places it leaves empty.
      board.DrawNumber(8888888, y);  // whatever was there before must go
      board.DrawNumber(c.value, y);
      for (int i = 0; i < 7; ++i) {
        // Place i starts 16 pixels after the last; ScoreDigitsSitAtTheirPlaces puts place 4 at
        // 405, which makes kStatusX 357.
        const int x = kStatusX + 16 * i;
        const char ch = c.places[i];
        if (ch >= '0' && ch <= '9') {
          ExpectDigitAt(*this, x, y, ch - '0');
        } else {
          EXPECT_TRUE(RectIsBackground(x, y, 16, 28)) << c.value << " place " << i + 1;
        }
      }
      // Place 7 ends at 357+112 = 469, and its shadow may reach 471; 472..474 must stay
      // background.
      EXPECT_TRUE(RectIsBackground(472, y, 3, 28)) << c.value;  // no shadow beyond place 7
    }
  }
}

TEST_F(BoardFixture, ScoreDigitsSitAtTheirPlaces) {
  board.DrawNumber(1234, kScoreY);
  ExpectDigitAt(*this, 405, kScoreY, 1);
  ExpectDigitAt(*this, 421, kScoreY, 2);
  ExpectDigitAt(*this, 437, kScoreY, 3);
  ExpectDigitAt(*this, 453, kScoreY, 4);
}

// Bounding box of the pixels of one colour inside a rectangle.
struct Box {
  // left and top start at INT_MAX and right at -1, so the first matching pixel sets all four;
  // right below 0 means no pixel matched.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Box BoxOf(const Surface& s, int x0, int y0, int w, int h, std::uint32_t colour) {
  Box box;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (s.Pixel(x, y) != colour) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST_F(BoardFixture, StatusShowsLevelScoreAndCaptionsWithShadows) {
  state.level = 3;
  state.score = 250;
  board.DrawStatus();
  ExpectDigitAt(*this, 453, kLevelY, 3);
  ExpectDigitAt(*this, 421, kScoreY, 2);
  ExpectDigitAt(*this, 437, kScoreY, 5);
  ExpectDigitAt(*this, 453, kScoreY, 0);
  for (int captionY : {kLevelCaptionY, kScoreCaptionY}) {
    // White text cell from (357, y), the black shadow pass 3 pixels right and down; text of
    // 11 pixels has capitals of about 8.
    const Box white = BoxOf(board.surface(), 350, captionY - 4, 69, 22, 0xFFFFFF);
    const Box black = BoxOf(board.surface(), 350, captionY - 4, 69, 22, 0x000000);
    ASSERT_FALSE(white.empty());
    ASSERT_FALSE(black.empty());
    EXPECT_GE(white.left, kStatusX);
    EXPECT_LE(white.left, kStatusX + 2);
    EXPECT_GE(white.top, captionY);
    EXPECT_LE(white.bottom - white.top, 11) << captionY;
    EXPECT_GE(white.bottom - white.top, 6) << captionY;
    EXPECT_GE(white.right - white.left, 25) << captionY;
    EXPECT_LE(white.right - white.left, 55) << captionY;
    // Both rightmost and bottom edges of the black pixels lie exactly 3 beyond the white ones.
    EXPECT_EQ(black.right, white.right + 3);
    EXPECT_EQ(black.bottom, white.bottom + 3);
  }
}

TEST_F(BoardFixture, CaptionsFollowTheLanguageFlag) {
  // Calling SetUp repaints the whole board, so each copy starts from the same empty board before
  // the captions are drawn.
  auto draw = [&](std::int32_t t) {
    tongue = t;
    SetUp();
    board.DrawStatus();
    return board.surface();
  };
  auto same = [](const Surface& a, const Surface& b) {
    return std::memcmp(a.bits(), b.bits(), static_cast<std::size_t>(a.stride()) * a.height()) == 0;
  };
  // -1 and 7 both draw English; only 1 gives a different result.
  const Surface unset = draw(-1), english = draw(0), german = draw(1), other = draw(7);
  EXPECT_TRUE(same(unset, english));
  EXPECT_TRUE(same(other, english));
  EXPECT_FALSE(same(german, english));
  // "Punkte:" is wider than "Score:".
  const Box de = BoxOf(german, 350, kScoreCaptionY, 80, 14, 0xFFFFFF);
  const Box en = BoxOf(english, 350, kScoreCaptionY, 80, 14, 0xFFFFFF);
  EXPECT_GT(de.right, en.right);
}

// After a language change the old captions leave nothing behind.
TEST_F(BoardFixture, LanguageChangeLeavesNoSmear) {
  // English, then German, then English again must match the first English byte for byte, so the
  // old caption area is cleared before each new caption.
  tongue = 0;
  board.DrawStatus();
  const Surface english = board.surface();
  tongue = 1;
  board.DrawStatus();
  tongue = 0;
  board.DrawStatus();
  EXPECT_EQ(std::memcmp(english.bits(), board.surface().bits(),
                        static_cast<std::size_t>(english.stride()) * english.height()),
            0);
}

TEST_F(BoardFixture, StatusTouchesOnlyTheStatusArea) {
  const Surface before = board.surface();
  state.level = 12;
  state.score = 9876543;
  tongue = 1;
  board.DrawStatus();
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      // Skips the status area, from kStatusX to x 475 and from the level caption down to the end
      // of the score digits.
      if (x >= kStatusX && x < 476 && y >= kLevelCaptionY && y < kScoreY + 28) continue;
      ASSERT_EQ(At(x, y), before.Pixel(x, y)) << x << "," << y;
    }
  }
}

// Checks the font installed on the system rather than the board, since caption sizes depend on it.
TEST(CaptionFont, IsSetInPixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  // Arial itself or its metric-compatible stand-in must be installed for the captions.
  const QFontInfo info(font);
  EXPECT_EQ(info.pixelSize(), 11);
  EXPECT_TRUE(info.family() == QStringLiteral("Arial") ||
              info.family() == QStringLiteral("Liberation Sans"))
      << info.family().toStdString();
}

// The dispatch square: the uncovered picture with the covered tiles of tileOrder.
struct PictureCase {
  int picture;
  std::int32_t tilesLeft;
};

class DrawPictureTest : public BoardFixture, public testing::WithParamInterface<PictureCase> {};

// Picture p sits at x 120*(p%10), y 240*(p/10) in the sheet, for example 13 at (360,240). Its top
// 120 rows are the covered look and the 120 rows below are the uncovered picture. Tile
// 8*(y/15)+x/15 numbers the 8 by 8 grid of 15-pixel tiles, and tilesLeft is clamped to 0..5, so -2
// covers nothing.
TEST_P(DrawPictureTest, ShowsTheFirstTilesLeftTilesCovered) {
  const PictureCase c = GetParam();
  state.picture = c.picture;
  state.tileCount = 5;
  const std::uint8_t order[] = {9, 10, 17, 63, 0};
  for (int i = 0; i < 5; ++i) state.tileOrder[i] = order[i];
  state.tilesLeft = c.tilesLeft;
  board.DrawPicture();
  const int x0 = 120 * (c.picture % 10);
  const int y0 = 240 * (c.picture / 10);
  const int covered = std::clamp(c.tilesLeft, 0, 5);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      const int tile = 8 * (y / 15) + x / 15;
      bool isCovered = false;
      for (int k = 0; k < covered; ++k) isCovered = isCovered || order[k] == tile;
      const std::uint32_t want = test::PicturePixel(x0 + x, y0 + y + (isCovered ? 0 : 120));
      ASSERT_EQ(At(354 + x, 190 + y), want)
          << "tilesLeft " << c.tilesLeft << " at " << x << "," << y;
    }
  }
  // The 4-pixel strips above and to the right of the 120 by 120 square at (354,190) stay
  // background.
  EXPECT_TRUE(RectIsBackground(350, 186, 124, 4));
  EXPECT_TRUE(RectIsBackground(474, 186, 4, 128));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DrawPictureTest,
                         testing::Values(PictureCase{0, 0}, PictureCase{13, 0}, PictureCase{13, 3},
                                         PictureCase{13, 5}, PictureCase{29, 5},
                                         PictureCase{7, -2}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           const PictureCase& c = info.param;
                           // Test names may not contain '-', so a negative count is spelled
                           // "Minus".
                           return "picture" + std::to_string(c.picture) + "_tilesLeft" +
                                  (c.tilesLeft < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(c.tilesLeft));
                         });

TEST(Board, StartsAsTheEmptyBoard) {
  const SpriteSheets sheets = test::MakeSyntheticSheets();
  const GameState state;
  const std::int32_t tongue = 0;
  const Board board(sheets, state, tongue);
  for (int y = 0; y < kBoardHeight; ++y)
    for (int x = 0; x < kBoardWidth; ++x)
      ASSERT_EQ(board.surface().Pixel(x, y), sheets.background.Pixel(x, y)) << x << "," << y;
}

TEST_F(BoardFixture, PaintOfAnEmptyBoardIsTheBackground) {
  // Paint must draw over this parcel. The status and dispatch areas are skipped because Paint
  // draws them on an empty board too.
  board.DrawParcel(45, 296, 9);  // something to paint over
  board.Paint();
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const bool status = x >= kStatusX && x < 476 && y >= kLevelCaptionY && y < kScoreY + 28;
      const bool dispatch = x >= 354 && x < 474 && y >= 190 && y < 310;
      if (status || dispatch) continue;
      ASSERT_EQ(At(x, y), sheets.background.Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(BoardFixture, PaintDrawsEverySlotTheStatusThePictureAndTheHeldParcel) {
  for (int c = 0; c < 4; ++c)
    for (int j = 1; j <= 14; ++j) state.columns[c][j] = (c * 14 + j) % 32;
  // Held code -57 in column 1 is drawn in the hand row at (121,16) as cell (3,7); picture 2 with
  // no tiles left shows its uncovered half, starting at (240,120).
  state.held = -57;
  state.heldColumn = 1;
  state.level = 4;
  state.picture = 2;
  state.tilesLeft = 0;
  board.Paint();
  for (int c = 0; c < 4; ++c) {
    for (int j = 1; j <= 14; ++j) {
      const ParcelCell cell = ParcelCellOf(state.columns[c][j]);
      EXPECT_TRUE(RectIs(45 + 76 * c, 316 - 20 * j, 55, 20, CellColour(cell.column, cell.row)))
          << c << "," << j;
    }
  }
  EXPECT_TRUE(RectIs(121, 16, 55, 20, CellColour(3, 7)));  // the held -57
  EXPECT_TRUE(RectIs(45, 16, 55, 20, 0));                  // the rest of the hand row is empty
  ExpectDigitAt(*this, 453, kLevelY, 4);
  EXPECT_EQ(At(354, 190), test::PicturePixel(240, 120));
}

TEST_F(BoardFixture, EveryDrawReportsTheRectangleItChanged) {
  std::vector<std::array<int, 4>> changes;
  board.SetChangeListener([&](int x, int y, int w, int h) { changes.push_back({x, y, w, h}); });
  board.DrawParcel(10, 20, 3);
  board.DrawVanishFrame(9, 45, 36);
  board.DrawSlot(1, 2);
  board.DrawPicture();
  board.Paint();
  board.DrawNumber(5, kLevelY);
  // DrawSlot(1,2) reports (121,276), and Paint reports the whole board once. DrawNumber reports
  // 115 by 28 from x 357, which is seven places of 16 pixels plus the 3-pixel shadow, which puts
  // kLevelY at 42.
  const std::vector<std::array<int, 4>> want = {{10, 20, 55, 20},   {45, 36, 55, 20},
                                                {121, 276, 55, 20}, {354, 190, 120, 120},
                                                {0, 0, 500, 333},   {357, 42, 115, 28}};
  EXPECT_EQ(changes, want);
  changes.clear();
  // DrawStatus's rectangle is only bounded: it must contain the captions and the digits of both
  // numbers.
  board.DrawStatus();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_LE(changes[0][0], kStatusX);
  EXPECT_LE(changes[0][1], kLevelCaptionY);
  EXPECT_GE(changes[0][0] + changes[0][2], 472);
  EXPECT_GE(changes[0][1] + changes[0][3], kScoreY + 28);
}

}  // namespace
}  // namespace morvane
