// Push, pick up, drop and the picture progress.
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

using BoardTest = CoreTest;

// Column 1 holds 4, 5, 6 in slots 1 to 3; pushing 9 puts it in slot 1 and lifts the rest, giving
// 9, 4, 5, 6. The fake reads slots after the change, so the log shows slots 1 to 4 redrawn.
TEST_F(BoardTest, PushInsertsAtTheBottomAndRedrawsTheColumnBottomFirst) {
  SetColumn(s(), 1, {4, 5, 6});
  Ready();
  game.PushParcel(1, 9);
  EXPECT_EQ(s().counts[1], 4);
  EXPECT_EQ((std::vector<int>{s().columns[1][1], s().columns[1][2], s().columns[1][3],
                              s().columns[1][4]}),
            (std::vector<int>{9, 4, 5, 6}));
  EXPECT_EQ(out.log, (Log{"slot 1:1=9", "slot 1:2=4", "slot 1:3=5", "slot 1:4=6"}));
}

// Fifteen fills a column: the push is dropped with no redraw.
TEST_F(BoardTest, PushOntoAColumnOfFifteenChangesNothing) {
  SetColumn(s(), 2, std::vector<std::int32_t>(15, 3));
  Ready();
  const GameState before = s();
  game.PushParcel(2, 7);
  EXPECT_EQ(s().columns, before.columns);
  EXPECT_EQ(s().counts, before.counts);
  EXPECT_TRUE(out.log.empty());
}

TEST_F(BoardTest, PickUpTakesTheTopIntoTheHand) {
  SetColumn(s(), 2, {1, -56});
  Ready();
  game.PickUp(2);
  EXPECT_EQ(s().held, -56);
  EXPECT_EQ(s().heldColumn, 2);
  EXPECT_EQ(s().counts[2], 1);
  EXPECT_EQ(s().columns[2][2], 0);
  // The hand cell above column 2 shows the parcel before the emptied slot 2 is redrawn as 0.
  EXPECT_EQ(out.log, (Log{Cell(2, 15, -56), "clip 1", Cell(2, 2, 0)}));
}

TEST_F(BoardTest, PickUpDoesNothingOnAnEmptyColumnOrWithAFullHand) {
  // A parcel in its second phase is negative and still fills the hand.
  for (std::int32_t held : {0, 7, -50}) {
    SetPlaying(s());
    SetColumn(s(), 1, {3});
    s().held = held;
    s().heldColumn = 0;
    Ready();
    // An empty hand targets column 0, which SetPlaying leaves empty; a full hand targets column 1,
    // which has a parcel, so only the full hand blocks it.
    game.PickUp(held == 0 ? 0 : 1);
    EXPECT_EQ(s().held, held);
    EXPECT_EQ(s().counts[1], 1);
    EXPECT_TRUE(out.log.empty()) << "held " << held;
  }
}

TEST_F(BoardTest, DropPutsTheHeldParcelOnTopKeepingItsSign) {
  SetColumn(s(), 3, {1, 2});
  s().held = -54;
  s().heldColumn = 0;
  Ready();
  game.DropHeld(3);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(s().counts[3], 3);
  EXPECT_EQ(s().columns[3][3], -54);
  // The hand cell over column 0, the held column, is cleared before slot 3 is drawn.
  EXPECT_EQ(out.log, (Log{Cell(0, 15, 0), "clip 3", Cell(3, 3, -54)}));

  out.ClearLog();
  game.DropHeld(1);  // empty hand
  EXPECT_EQ(s().counts[1], 0);
  EXPECT_TRUE(out.log.empty());
}

TEST_F(BoardTest, TilesLeftStaysWithinZeroAndTheTileCount) {
  struct Case {
    std::int32_t before, delta, after;
  };
  const std::int32_t all = s().tileCount;
  // tilesLeft is clamped to 0 and tileCount: 1 - 3 gives 0, tileCount - 2 + 5 gives tileCount. The
  // picture is redrawn even when the value stays, as with 0 - 1.
  for (const Case& c :
       {Case{all - 2, 5, all}, Case{1, -3, 0}, Case{5, -1, 4}, Case{0, -1, 0}, Case{all, 1, all}}) {
    s().tilesLeft = c.before;
    out.ClearLog();
    game.ChangeTilesLeft(c.delta);
    EXPECT_EQ(s().tilesLeft, c.after) << c.before << " + " << c.delta;
    EXPECT_EQ(out.log, (Log{Picture(0, c.after)}));
  }
}

}  // namespace
}  // namespace morvane::test
