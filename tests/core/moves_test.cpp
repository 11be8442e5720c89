// The mouse: hit bands, the dispatch square, carrying, the one-way rule, drops and matches.
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

using MoveTest = CoreTest;

// Column bands are 76 pixels wide: 114 to 189, 190 to 265 and 266 to 341, and everything left of
// 114, negative x included, counts as column 0.
TEST_F(MoveTest, EachHandlerFindsItsColumnByItsOwnRule) {
  // -1: no column. Presses and moves stop right of column 3; releases take all of it as 3.
  struct Case {
    int x, press, move, release;
  };
  const Case cases[] = {
      {-40, 0, 0, 0},   {0, 0, 0, 0},     {113, 0, 0, 0},   {114, 1, 1, 1},   {189, 1, 1, 1},
      {190, 2, 2, 2},   {265, 2, 2, 2},   {266, 3, 3, 3},   {341, 3, 3, 3},   {342, -1, -1, 3},
      {354, -1, -1, 3}, {400, -1, -1, 3}, {499, -1, -1, 3}, {900, -1, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("x = " + std::to_string(c.x));
    SetPlaying(s());
    for (int i = 0; i < 4; ++i) SetColumn(s(), i, {10 + i});
    Ready();
    game.MouseDown(MouseButton::Left, c.x, 60);  // y = 60 is above the dispatch square
    // A press over a column takes its only parcel, whose code is 10 + column, into the hand.
    EXPECT_EQ(s().held, c.press < 0 ? 0 : 10 + c.press);
    EXPECT_EQ(s().heldColumn, c.press < 0 ? 0 : c.press);

    SetPlaying(s());
    // The hand starts in a column other than the target, so a move that lands inside the bands
    // always changes column and logs three calls.
    const int from = c.move == 1 ? 2 : 1;
    s().held = 20;
    s().heldColumn = from;
    Ready();
    game.MouseMove(c.x, 200);
    EXPECT_EQ(s().heldColumn, c.move < 0 ? from : c.move);
    EXPECT_EQ(out.log.size(), c.move < 0 ? 0u : 3u);

    // The release follows the move; the parcel becomes the only one in the release column, x = 900
    // included.
    game.boxMouseUp(c.x, 250);
    EXPECT_EQ(s().held, 0);
    EXPECT_EQ(s().counts[c.release], 1);
    EXPECT_EQ(s().columns[c.release][1], 20);
  }
}

TEST_F(MoveTest, ThePressRulesOnTheBoard) {
  SetColumn(s(), 0, {1, 2});
  Ready();
  game.MouseDown(MouseButton::Left, 150, 100);  // empty column
  EXPECT_TRUE(out.log.empty());
  game.MouseDown(MouseButton::Left, 50, 100);
  // A press picks the top parcel: the hand cell shows 2, clip 1 plays, and slot 2 of column 0 is
  // erased.
  EXPECT_EQ(out.log, (Log{Cell(0, 15, 2), "clip 1", Cell(0, 2, 0)}));
  out.ClearLog();
  game.MouseDown(MouseButton::Left, 50, 100);  // the hand holds one parcel
  // With the hand full, neither button takes another parcel, so column 0 keeps its one.
  game.MouseDown(MouseButton::Right, 50, 100);
  EXPECT_TRUE(out.log.empty());
  EXPECT_EQ(s().counts[0], 1);
}

TEST_F(MoveTest, TheDispatchSquareCallsAParcelWithAnyButton) {
  struct Case {
    MouseButton button;
    int x, y;
    bool inside;
  };
  // The square spans x 355 to 473 and y 191 to 309, edges included; each outside case lies one
  // pixel beyond an edge.
  const Case cases[] = {
      {MouseButton::Left, 355, 191, true},   {MouseButton::Right, 473, 309, true},
      {MouseButton::Middle, 400, 250, true}, {MouseButton::Left, 354, 250, false},
      {MouseButton::Left, 474, 250, false},  {MouseButton::Left, 400, 190, false},
      {MouseButton::Right, 400, 310, false},
  };
  for (const Case& c : cases) {
    SetPlaying(s());
    s().held = 3;  // the hand does not matter
    s().heldColumn = 0;
    s().tick = 5;
    Ready();
    if (c.inside) ScriptArrival(rnd, 1, 2, 1);
    game.MouseDown(c.button, c.x, c.y);
    EXPECT_EQ(s().counts[2], c.inside ? 1 : 0) << c.x << "," << c.y;
    // Index 1 at level 1 is code 2, drawn in slot 1 of column 2 after clip 11.
    EXPECT_EQ(out.log, (c.inside ? Log{"clip 11", "slot 2:1=2"} : Log{})) << c.x << "," << c.y;
    // A call from the square leaves the arrival clock untouched.
    EXPECT_EQ(s().tick, 5);
  }
}

TEST_F(MoveTest, TheDispatchSquareEndsTheGameOnAColumnOfFourteen) {
  // Fourteen parcels leave no room for the scripted arrival, so the call ends the game, empties
  // the hand and offers the score of 9.
  SetColumn(s(), 1, std::vector<std::int32_t>(14, 2));
  s().score = 9;
  s().held = 33;
  s().heldColumn = 3;
  Ready();
  ScriptArrival(rnd, 1, 1, 0);
  game.MouseDown(MouseButton::Left, 420, 250);
  EXPECT_TRUE(s().gameOver);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(out.highscores, (std::vector<std::int32_t>{9}));
}

TEST_F(MoveTest, NothingActsWhilePausedOrAfterTheEnd) {
  for (bool over : {false, true}) {
    SetPlaying(s());
    SetColumn(s(), 0, {1});
    s().held = 2;
    s().heldColumn = 1;
    (over ? s().gameOver : s().paused) = true;
    Ready();
    game.MouseDown(MouseButton::Left, 400, 250);
    game.MouseDown(MouseButton::Right, 50, 100);
    game.MouseMove(250, 0);
    game.boxMouseUp(250, 0);
    game.Timer();
    // Every kind of input, the clock tick included, makes no call, and the hand keeps its parcel.
    EXPECT_TRUE(out.log.empty());
    EXPECT_EQ(s().held, 2);
  }
}

TEST_F(MoveTest, TheHeldParcelJumpsFromColumnToColumn) {
  s().heldColumn = 2;
  Ready();
  game.MouseMove(20, 0);  // an empty hand carries nothing
  EXPECT_TRUE(out.log.empty());
  EXPECT_EQ(s().heldColumn, 2);

  s().held = -50;
  s().heldColumn = 0;
  Ready();
  game.MouseMove(300, 0);
  game.MouseMove(310, 0);  // same column: nothing
  // Moving from column 0 to column 3 erases the old hand cell, plays clip 2 and draws -50 in the
  // new one; x = 310 stays in column 3 and adds nothing.
  EXPECT_EQ(out.log, (Log{Cell(0, 15, 0), "clip 2", Cell(3, 15, -50)}));
  EXPECT_EQ(s().heldColumn, 3);
}

// A deal can fill a column to fifteen, up into the hand row: the hand passes over its top
// parcel and must leave it visible, whether it moves on or drops elsewhere.
TEST_F(MoveTest, CarryingOverAColumnOfFifteenLeavesItsTopInSight) {
  std::vector<std::int32_t> full;
  // Codes alternate 1 and 2 so no three equal codes stand together; k = 14 gives 14 % 2 + 1 = 1 at
  // the top, in row 15.
  for (int k = 0; k < 15; ++k) full.push_back(k % 2 + 1);
  SetColumn(s(), 1, full);
  SetColumn(s(), 0, {7});
  Ready();
  game.MouseDown(MouseButton::Left, 50, 100);
  game.MouseMove(150, 0);
  // While the hand is over column 1, that column's row-15 cell shows the held 7.
  EXPECT_EQ(out.screen()[1][15], 7);
  game.MouseMove(250, 0);
  EXPECT_EQ(out.log.back(), Cell(2, 15, 7));
  EXPECT_EQ(out.screen()[1][15], 1);
  EXPECT_EQ(out.CheckScreen(), "");

  game.MouseMove(150, 0);
  // The release at x = 20 puts the parcel in column 0, and the cell over the full column goes back
  // to showing 1.
  game.boxMouseUp(20, 0);  // from above the full column straight down onto column 0
  EXPECT_EQ(s().counts[0], 1);
  EXPECT_EQ(out.screen()[1][15], 1);
}

TEST_F(MoveTest, TheOneWayParcelGoesOnlyWithItsArrows) {
  // Taken from column 1; where it hovers after moving over each column, and where a release
  // over that column puts it.
  struct Case {
    std::int32_t code;
    int over;
    int hover;
    int lands;
  };
  // From column 1, 55 moves only to higher columns and -55 only to lower ones; a release lands
  // where the parcel hovers.
  const Case cases[] = {
      {55, 0, 1, 1},  {55, 2, 2, 2},  {55, 3, 3, 3},  {55, 1, 1, 1},
      {-55, 0, 0, 0}, {-55, 2, 1, 1}, {-55, 3, 1, 1}, {-55, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SetPlaying(s());
    SetColumn(s(), 1, {4, c.code});
    Ready();
    game.MouseDown(MouseButton::Left, 150, 100);
    game.MouseMove(ColumnX(c.over) + 10, 0);
    EXPECT_EQ(s().heldColumn, c.hover) << c.code << " over " << c.over;
    game.boxMouseUp(ColumnX(c.over) + 10, 0);
    EXPECT_EQ(s().columns[c.lands][s().counts[c.lands]], c.code) << c.code << " over " << c.over;
  }
  // Released without moving first: the destination is where it hovers.
  SetPlaying(s());
  SetColumn(s(), 2, {55});
  Ready();
  game.MouseDown(MouseButton::Left, 200, 100);
  // x = 20 is column 0, a move that 55 may not make, so the parcel stays in column 2.
  game.boxMouseUp(20, 0);
  EXPECT_EQ(s().counts[2], 1);
  EXPECT_EQ(s().counts[0], 0);
  // Turned back by its arrows, it lands where it hovers, and that column is the one matched.
  SetPlaying(s());
  SetColumn(s(), 1, {-55, 55});
  SetColumn(s(), 3, {55, 55});
  s().held = -55;
  s().heldColumn = 1;
  Ready();
  // Column 1 then holds -55, 55, -55, which clears as a one-way triple worth 9, while column 3
  // keeps its two.
  game.boxMouseUp(ColumnX(3) + 10, 0);
  EXPECT_EQ(s().counts[1], 0);
  EXPECT_EQ(s().counts[3], 2);
  EXPECT_EQ(s().score, 9);
}

TEST_F(MoveTest, ADropOnAColumnOfFourteenIsRefusedAndTriedAgainLater) {
  // Thirteen still take one more.
  SetColumn(s(), 0, std::vector<std::int32_t>(13, 6));
  s().held = 1;
  s().heldColumn = 1;
  Ready();
  // Thirteen plus the dropped parcel makes fourteen, which is accepted.
  game.boxMouseUp(20, 0);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(s().counts[0], 14);
  EXPECT_EQ(s().columns[0][14], 1);

  SetPlaying(s());
  SetColumn(s(), 0, std::vector<std::int32_t>(14, 6));
  SetColumn(s(), 2, {1});
  Ready();
  game.MouseDown(MouseButton::Left, 200, 100);
  game.MouseMove(20, 0);
  out.ClearLog();
  // Over a column of fourteen the release does nothing: no call is made and the parcel stays in
  // the hand.
  game.boxMouseUp(20, 0);
  EXPECT_TRUE(out.log.empty());
  EXPECT_EQ(s().held, 1);
  game.MouseMove(120, 0);  // the parcel keeps following the pointer
  // x = 120 is column 1, where the parcel finally lands.
  game.boxMouseUp(120, 0);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(s().columns[1][1], 1);
  EXPECT_EQ(s().counts[0], 14);
}

// One drop onto column 2 and what it must do; points are added to a starting score of 10.
struct MatchCase {
  const char* name;
  std::vector<std::int32_t> column;  // bottom first, before the drop
  std::int32_t dropped;
  std::int32_t points;
  int removed;     // parcels cleared from the top
  int tileChange;  // -1 when a tile is uncovered
  Log after;       // the calls after the animation; "status" and "picture" stand for what
                   // they must show then
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.name;
}

class MatchTest : public CoreTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, ADropClearsWhatLiesOnTop) {
  const MatchCase& c = GetParam();
  SetColumn(s(), 2, c.column);
  s().held = c.dropped;
  s().heldColumn = 1;
  s().score = 10;
  Ready();
  // The hand sits over column 1, and the release at x = 200 drops the parcel on column 2.
  game.boxMouseUp(200, 0);
  // n is the column's height after the drop, which is also the row the dropped parcel is drawn in.
  const int n = static_cast<int>(c.column.size()) + 1;
  EXPECT_EQ(s().score, 10 + c.points);
  EXPECT_EQ(s().counts[2], n - c.removed);
  EXPECT_EQ(s().tilesLeft, s().tileCount + c.tileChange);
  // The animation ends by erasing the hand row; the score is shown after it.
  const Log tail = c.removed == 0 ? Log{} : From(out.log, Cell(2, 15, 0));
  Log after = c.after;
  for (std::string& e : after) {
    if (e == "status") e = Status(1, 10 + c.points);
    if (e == "picture") e = Picture(0, s().tileCount + c.tileChange);
  }
  EXPECT_EQ(tail.size() > 1 ? Log(tail.begin() + 1, tail.end()) : Log{}, after);
  if (c.removed == 0) {
    // A drop that matches nothing erases the hand cell of column 1, plays clip 3 and draws the
    // parcel on top of column 2.
    EXPECT_EQ(out.log, (Log{Cell(1, 15, 0), "clip 3", Cell(2, n, c.dropped)}));
  }
}

// Signs do not keep 50, 51, 52, 53, 55 or 56 apart, but 54 never clears and dropping it on two
// equal parcels clears nothing; 32, 33 and 34 clear in any order without uncovering a tile, but
// not with a twin; 35 dropped on 36 clears the pair, while the reverse does not; three equal
// parcels below the top do not clear.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    ::testing::Values(
        MatchCase{"Ordinary", {5, 1, 1}, 1, 3, 3, -1, {"status", "clip 8", "picture"}},
        MatchCase{"BonusInBothPhases", {50, -50}, 50, 117, 3, -1, {"status", "clip 9", "picture"}},
        MatchCase{"Bonus31", {51, 51}, -51, 279, 3, -1, {"status", "clip 9", "picture"}},
        MatchCase{"Bonus53", {-52, 52}, 52, 477, 3, -1, {"status", "clip 9", "picture"}},
        MatchCase{"Bonus97", {53, 53}, 53, 873, 3, -1, {"status", "clip 9", "picture"}},
        MatchCase{"Bomb", {56, -56}, 56, 9, 3, -1, {"status", "clip 8", "picture"}},
        MatchCase{"Pistol", {62, 62}, 62, 9, 3, -1, {"status", "clip 8", "picture"}},
        MatchCase{"OneWay", {55, -55}, 55, 9, 3, -1, {"status", "clip 8", "picture"}},
        MatchCase{"EmblemHalves", {35, 35}, 35, 3, 3, -1, {"status", "clip 8", "picture"}},
        MatchCase{"Words", {32, 32}, 32, 0, 3, -1, {"status", "picture"}},
        MatchCase{"PlusMinusNever", {54, -54}, 54, 0, 0, 0, {}},
        MatchCase{"NothingUnderPlusMinus", {7, 7}, 54, 0, 0, 0, {}},
        MatchCase{"Trio", {32, 34}, 33, 333, 3, 0, {"status", "clip 9"}},
        MatchCase{"TrioAnyOrder", {1, 34, 33}, 32, 333, 3, 0, {"status", "clip 9"}},
        MatchCase{"NoTrioWithATwin", {33, 32}, 32, 0, 0, 0, {}},
        MatchCase{"NoTrioWithTwinsApart", {32, 33}, 32, 0, 0, 0, {}},
        MatchCase{"Pair", {4, 36}, 35, 77, 2, 0, {"status", "clip 8", "wait 50", "clip 8"}},
        MatchCase{"PairOnAnEmptyColumnOfOne",
                  {36},
                  35,
                  77,
                  2,
                  0,
                  {"status", "clip 8", "wait 50", "clip 8"}},
        MatchCase{"UpsideDownPair", {35}, 36, 0, 0, 0, {}},
        MatchCase{"TwoEqual", {2, 1}, 1, 0, 0, 0, {}},
        MatchCase{"OntoAnEmptyColumn", {}, 3, 0, 0, 0, {}},
        MatchCase{"UnderTheTopOnly", {1, 1, 1, 2}, 2, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveTest, TheTripleThatUncoversTheLastTileStartsTheNextLevel) {
  SetColumn(s(), 0, {3, 3});
  s().tilesLeft = 1;
  s().held = 3;
  s().heldColumn = 0;
  Ready();
  ScriptLevel(rnd, 2, 26, {{1, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 4}});
  game.boxMouseUp(60, 0);
  EXPECT_EQ(s().level, 2);
  EXPECT_EQ(s().score, 3);
  EXPECT_EQ(s().tilesLeft, 53);
  // After the score of 3 shows, clip 8 plays and picture 0 is drawn with no tile covered; the
  // level change then starts with timer off and clip 12, and level 2 shows the same score.
  const Log after = From(out.log, Status(1, 3));
  ASSERT_GE(after.size(), 5u);
  EXPECT_EQ(after[1], "clip 8");
  EXPECT_EQ(after[2], Picture(0, 0));
  EXPECT_EQ(after[3], "timer off");
  EXPECT_EQ(after[4], "clip 12");
  EXPECT_EQ(From(out.log, "next level off")[2], Status(2, 3));
  EXPECT_EQ(From(out.log, "next level off")[3], Picture(26, 53));
}

}  // namespace
}  // namespace morvane::test
