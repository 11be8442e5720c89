// The special parcels, activated with the right or middle button.
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

class SpecialTest : public CoreTest {
 protected:
  // A right press on `column`; the clock is stopped for exactly the whole activation.
  void Activate(int column, MouseButton button = MouseButton::Right) {
    out.ClearLog();
    // ColumnX + 5 lies inside the column, and y 100 is below the top row.
    game.MouseDown(button, ColumnX(column) + 5, 100);
    // The log needs at least the two clock entries: "timer off" first, "timer on" last, and the
    // timer left enabled.
    ASSERT_GE(out.log.size(), 2u);
    EXPECT_EQ(out.log.front(), "timer off");
    EXPECT_EQ(out.log.back(), "timer on");
    EXPECT_EQ(out.timerEnabled, 1);
  }
  // The log without the clock's first and last entries.
  Log Inner() const { return Log(out.log.begin() + 1, out.log.end() - 1); }
};

// The core's seven-frame vanish for one slot: frames 9..15 at column:row, each followed by "wait
// 10".
Log Vanish(int column, int row) {
  Log log;
  for (int k = 9; k <= 15; ++k) {
    log.push_back("vanish " + std::to_string(k) + " " + std::to_string(column) + ":" +
                  std::to_string(row));
    log.push_back("wait 10");
  }
  return log;
}

// Concatenates the logs in order.
Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(SpecialTest, ParcelsWithoutAnActionOnlyStopAndRestartTheClock) {
  // For each code without an action, the log holds only the clock pair and neither the columns nor
  // the tick change. Code 7 is pressed with the middle button and the others with the right.
  for (std::int32_t code : {7, 33, 36, 55, -55, 63, -65}) {
    SetPlaying(s());
    SetColumn(s(), 1, {2, code});
    Ready();
    const GameState before = s();
    Activate(1, code == 7 ? MouseButton::Middle : MouseButton::Right);
    EXPECT_EQ(out.log, (Log{"timer off", "timer on"})) << code;
    EXPECT_EQ(s().columns, before.columns) << code;
    EXPECT_EQ(s().tick, before.tick);
  }
}

TEST_F(SpecialTest, BonusParcelsFlyOutAndPayTheirLabel) {
  struct Case {
    std::int32_t code, points;
  };
  // Each bonus code pays its own amount. For example, 50 pays 13, so a score of 1 becomes 14.
  for (const Case& c : {Case{50, 13}, Case{-51, 31}, Case{52, 53}, Case{-53, 97}}) {
    SetPlaying(s());
    s().score = 1;
    // The bonus sits in slot 4, so after it flies out the count is 3.
    SetColumn(s(), 3, {1, 2, 1, c.code});
    Ready();
    Activate(3);
    EXPECT_EQ(s().score, 1 + c.points);
    EXPECT_EQ(s().counts[3], 3);
    // It rises through rows 5..15 with clip 4 at each step, then leaves the hand row.
    EXPECT_EQ(WithPrefix(out.log, "clip 4").size(), 12u);
    // Entry 0 is "timer off", entry 1 is "clip 4", and entry 2 is the first rise drawing the code
    // at row 5.
    EXPECT_EQ(out.log[2], Cell(3, 5, c.code));
    EXPECT_EQ(Log(out.log.end() - 5, out.log.end()),
              (Log{"clip 4", Cell(3, 15, 0), "clip 7", Status(1, 1 + c.points), "timer on"}));
  }
}

TEST_F(SpecialTest, PlusMinusMovesThePictureProgressByThree) {
  // -54 raises tilesLeft by 3 but never above tileCount, so starting one below the cap it rises by
  // only one.
  SetColumn(s(), 0, {4, -54});
  s().tilesLeft = s().tileCount - 1;
  Ready();
  Activate(0);
  EXPECT_EQ(s().tilesLeft, s().tileCount);
  EXPECT_EQ(Log(out.log.end() - 4, out.log.end()),
            (Log{Cell(0, 15, 0), Picture(0, 12), "clip 5", "timer on"}));

  // 54 lowers tilesLeft by 3, from 5 to 2. The level stays at 1, and the log ends with clip 6.
  SetColumn(s(), 0, {4, 54});
  s().tilesLeft = 5;
  Ready();
  Activate(0);
  EXPECT_EQ(s().tilesLeft, 2);
  EXPECT_EQ(s().level, 1);
  EXPECT_EQ(Log(out.log.end() - 3, out.log.end()), (Log{Picture(0, 2), "clip 6", "timer on"}));
}

TEST_F(SpecialTest, PlusMinusCanCompleteTheLevel) {
  // Two tiles left and a drop of three completes the level. The next level is built from the
  // scripted draws, and after clip 6 the clock stops again before clip 12.
  SetColumn(s(), 2, {54});
  s().tilesLeft = 2;
  Ready();
  ScriptLevel(rnd, 2, 26, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 8}});
  Activate(2);
  EXPECT_EQ(s().level, 2);
  EXPECT_EQ(s().tilesLeft, 53);
  const Log after = From(out.log, "clip 6");
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[1], "timer off");
  EXPECT_EQ(after[2], "clip 12");
}

TEST_F(SpecialTest, TheBombTakesThreeFromTheTopAndMatchesNothing) {
  // The bomb takes itself and the 1 and 2 beneath it, leaving three 5s on top that score nothing.
  SetColumn(s(), 0, {5, 5, 5, 1, 2, 56});
  SetColumn(s(), 1, {3, 56});
  Ready();
  Activate(0);
  EXPECT_EQ(s().counts[0], 3);
  EXPECT_EQ(s().score, 0);  // the three 5s now on top stay
  Activate(1);
  // With one parcel under it, the bomb takes only two, slot 2 and then slot 1. Each removal is
  // preceded by clip 13, and one more clip 13 follows.
  EXPECT_EQ(Inner(), Join({{"clip 13"}, Vanish(1, 2), {"clip 13"}, Vanish(1, 1), {"clip 13"}}));
  EXPECT_EQ(s().counts[1], 0);
}

TEST_F(SpecialTest, DynamiteEmptiesItsColumn) {
  // With eight beneath it, -57 removes all nine parcels from slot 9 down to slot 1, each preceded
  // by clip 13.
  SetColumn(s(), 2, {1, 2, 3, 4, 1, 2, 3, 4, -57});
  Ready();
  Activate(2);
  EXPECT_EQ(s().counts[2], 0);
  Log expected;
  for (int row = 9; row >= 1; --row) expected = Join({expected, {"clip 13"}, Vanish(2, row)});
  EXPECT_EQ(Inner(), expected);
}

TEST_F(SpecialTest, AMagnetAtTheEdgeOrBesideAnEmptyColumnOnlyGoesItself) {
  struct Case {
    int column;
    std::int32_t code;
    int otherSide;  // a column it does not pull from
  };
  // Three placements in which the magnet only vanishes itself and the hand stays empty.
  for (const Case& c : {Case{0, 58, 1}, Case{3, -58, 2}, Case{2, 58, 3}}) {
    SetPlaying(s());
    SetColumn(s(), c.column, {1, c.code});
    SetColumn(s(), c.otherSide, {4, 4});
    Ready();
    Activate(c.column);
    EXPECT_EQ(Inner(), Vanish(c.column, 2)) << c.column;
    EXPECT_EQ(s().held, 0);
  }
}

TEST_F(SpecialTest, AMagnetPullsTwoParcelsOverAndLeavesTheThirdInTheHand) {
  // The three 4s are drawn one at a time: each is shown at row 15 of column 0 and leaves its slot
  // (4, then 3, then 2). The first two are set into column 1 at slots 2 and 3, above the 2.
  SetColumn(s(), 0, {9, 4, 4, 4});
  SetColumn(s(), 1, {2, 58});
  Ready();
  Activate(1);
  EXPECT_EQ(Inner(),
            Join({Vanish(1, 2),
                  {"clip 14", "wait 50",      "wait 50", Cell(0, 15, 4), "clip 1",  Cell(0, 4, 0),
                   "wait 50", Cell(0, 15, 0), "clip 3",  Cell(1, 2, 4),  "wait 50", Cell(0, 15, 4),
                   "clip 1",  Cell(0, 3, 0),  "wait 50", Cell(0, 15, 0), "clip 3",  Cell(1, 3, 4),
                   "wait 50", Cell(0, 15, 4), "clip 1",  Cell(0, 2, 0)}}));
  // The third 4 stays in the hand, remembered as coming from column 0, which now holds only the 9.
  EXPECT_EQ(s().held, 4);
  EXPECT_EQ(s().heldColumn, 0);
  EXPECT_EQ(s().counts[0], 1);
  // The right button's release puts the third one down, and that drop is matched.
  game.boxMouseUp(ColumnX(1) + 5, 100);
  // Dropping the third 4 onto the two in column 1 completes three 4s: the score becomes 3 and only
  // the 2 remains.
  EXPECT_EQ(s().score, 3);
  EXPECT_EQ(s().counts[1], 1);
}

TEST_F(SpecialTest, AMagnetBesideASingleParcelEndsWithAnEmptyHand) {
  // The single 6 of column 3 is set into slot 3 where the magnet was. Column 3 ends empty and
  // nothing is left in the hand.
  SetColumn(s(), 2, {1, 2, -58});
  SetColumn(s(), 3, {6});
  Ready();
  Activate(2);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(s().counts[2], 3);
  EXPECT_EQ(s().columns[2][3], 6);
  EXPECT_EQ(s().counts[3], 0);
}

TEST_F(SpecialTest, AMagnetOnATallColumnPullsSilently) {
  // Twelve parcels with the magnet on top. With eleven under it the pull draws clip 14 once, and
  // with twelve under it never.
  std::vector<std::int32_t> tall(12, 3);
  tall.back() = 58;  // eleven left under it
  SetColumn(s(), 1, tall);
  SetColumn(s(), 0, {2});
  Ready();
  Activate(1);
  EXPECT_EQ(WithPrefix(out.log, "clip 14").size(), 1u);
  tall.push_back(58);  // twelve left under it
  SetColumn(s(), 1, tall);
  SetColumn(s(), 0, {2});
  // The hand is cleared between the runs because the first activation may leave a parcel in it.
  s().held = 0;
  Ready();
  Activate(1);
  EXPECT_TRUE(WithPrefix(out.log, "clip 14").empty());
}

TEST_F(SpecialTest, AMagnetWhoseColumnOverflowsEndsTheGameWithTheParcelInTheHand) {
  std::vector<std::int32_t> tall;
  // Thirteen alternating 1s and 2s, so no three equal codes are adjacent.
  for (int k = 0; k < 13; ++k) tall.push_back(k % 2 + 1);
  tall.push_back(-58);
  SetColumn(s(), 1, tall);  // 13 under the magnet
  SetColumn(s(), 2, {5, 6, 7});
  s().score = 20;
  Ready();
  Activate(1);
  EXPECT_TRUE(s().gameOver);
  EXPECT_EQ(s().held, 0);
  // The score of 20 is recorded once in the high scores.
  EXPECT_EQ(out.highscores, (std::vector<std::int32_t>{20}));
  // The second pull filled the column to 14 and left 6 in the hand: 6 overflows it.
  const Log end = From(out.log, "slot 1:1=6");
  ASSERT_GE(end.size(), 17u);
  EXPECT_EQ(end[14], "slot 1:15=7");
  EXPECT_EQ(end[15], "wait 50");
  EXPECT_EQ(end[16], "clip 18");
  EXPECT_EQ(WithPrefix(out.log, "game over").size(), 1u);
  EXPECT_EQ(Log(out.log.end() - 4, out.log.end()),
            (Log{Cell(2, 15, 0), "game over", "highscore 20", "timer on"}));
}

TEST_F(SpecialTest, AMagnetOnAFullColumnFromTheDealEndsTheGameWithANewArrival) {
  std::vector<std::int32_t> full;
  for (int k = 0; k < 14; ++k) full.push_back(k % 2 + 1);
  // Fourteen parcels and the magnet fill slots 1..15, as a deal can.
  full.push_back(58);
  SetColumn(s(), 2, full);
  SetColumn(s(), 1, {5});
  Ready();
  rnd.Add(8, 3);                      // the parcel that overflows it: code 4
  std::vector<std::int32_t> bottoms;  // slot 1 of the magnet's column at each wait
  // Records slot 1 of column 2 at every blocking wait.
  out.onBlockingCall = [&] { bottoms.push_back(s().columns[2][1]); };
  Activate(2);
  EXPECT_TRUE(s().gameOver);
  EXPECT_EQ(s().held, 0);
  EXPECT_EQ(s().counts[1], 0);
  ASSERT_GE(bottoms.size(), 8u);
  EXPECT_EQ(bottoms[7], 4);  // after the magnet's own seven frames: pushed in from below
}

TEST_F(SpecialTest, AWaveShufflesTheRestOfItsColumn) {
  // The wave in slot 4 vanishes, then slots 1..3 are shuffled in five rounds of 30 swaps, each
  // swap drawing two indices in 0..2.
  SetColumn(s(), 0, {1, 2, 3, 59});
  Ready();
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 30; ++k) {
      const bool first = round == 0 && k == 0;
      rnd.Add(3, 0);
      rnd.Add(3, first ? 2 : 0);  // one swap of slots 1 and 3, then slot 1 with itself
    }
  }
  Activate(0);
  // Only the first swap exchanges two different slots, so 1, 2, 3 becomes 3, 2, 1.
  EXPECT_EQ(s().columns[0][1], 3);
  EXPECT_EQ(s().columns[0][3], 1);
  const Log inner = Inner();
  // Skips the wave's 14 vanish entries.
  const Log afterVanish(inner.begin() + 14, inner.end());
  // Each round logs 62 entries: clip 10, then 30 swaps of two slot lines each, then "wait 100".
  ASSERT_EQ(afterVanish.size(), 5u * 62);
  EXPECT_EQ(Log(afterVanish.begin(), afterVanish.begin() + 3),
            (Log{"clip 10", "slot 0:1=3", "slot 0:3=1"}));
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(afterVanish[round * 62], "clip 10");
    EXPECT_EQ(afterVanish[round * 62 + 61], "wait 100");
  }
}

TEST_F(SpecialTest, AWaveWithFewerThanTwoParcelsLeftOnlyGoesItself) {
  for (const std::vector<std::int32_t>& column :
       {std::vector<std::int32_t>{59}, std::vector<std::int32_t>{8, -59}}) {
    SetPlaying(s());
    SetColumn(s(), 2, column);
    Ready();
    Activate(2);
    // The vanished row is the wave's own slot, which equals the column's size.
    EXPECT_EQ(Inner(), Vanish(2, static_cast<int>(column.size())));
  }
}

TEST_F(SpecialTest, AnEaterTakesEveryParcelEqualToTheOneUnderIt) {
  // The eater takes every parcel equal to the 7 under it, in any column. Column 2's 56 and -56
  // stay because neither equals 7.
  SetColumn(s(), 0, {1, 7, 60});
  SetColumn(s(), 1, {2, 7, 7, 3});  // neighbours: each gap closes under the next one down
  SetColumn(s(), 2, {8, 56, -56});
  SetColumn(s(), 3, {7});
  Ready();
  Activate(0);
  EXPECT_EQ(Inner(), Join({{"clip 16"},
                           Vanish(0, 3),
                           {"slot 0:2=0", "wait 50",                // the parcel under it
                            "slot 1:3=3", "slot 1:4=0", "wait 50",  // the gap closes
                            "slot 1:2=3", "slot 1:3=0", "wait 50",  //
                            "slot 3:1=0", "wait 50"}}));
  // Eaten parcels score nothing and uncover no tiles.
  EXPECT_EQ(s().counts, (std::array<std::int32_t, 4>{1, 2, 3, 0}));
  EXPECT_EQ(s().columns[1][2], 3);
  EXPECT_EQ(s().score, 0);
  EXPECT_EQ(s().tilesLeft, s().tileCount);

  SetColumn(s(), 2, {56, -56, 56, 60});  // exact values: the negative one stays
  Ready();
  Activate(2);
  EXPECT_EQ(s().counts[2], 1);
  EXPECT_EQ(s().columns[2][1], -56);
}

TEST_F(SpecialTest, AnEaterAloneOnlyGoesItself) {
  // Alone in its column, the eater has nothing under it, so column 2's 1 is untouched.
  SetColumn(s(), 1, {-60});
  SetColumn(s(), 2, {1});
  Ready();
  Activate(1);
  EXPECT_EQ(Inner(), Join({{"clip 16"}, Vanish(1, 1)}));
}

TEST_F(SpecialTest, AnEaterShiftsAColumnOfFifteenWithinItsSlots) {
  // The 9 in slot 1 of the full column 0 is eaten and the other fourteen shift down one slot,
  // which clears slot 15.
  std::vector<std::int32_t> full{9};
  for (int k = 1; k < 15; ++k) full.push_back(k % 2 + 1);
  SetColumn(s(), 0, full);  // fifteen from a deal, a 9 at the bottom
  SetColumn(s(), 3, {9, 60});
  Ready();
  Activate(3);
  EXPECT_EQ(s().counts[0], 14);
  EXPECT_EQ(s().columns[0][1], 2);
  EXPECT_EQ(s().columns[0][14], 1);
  EXPECT_EQ(s().columns[0][15], 0);
  EXPECT_EQ(s().counts[3], 0);
}

TEST_F(SpecialTest, ARatUncoversUpToFiveTilesAgain) {
  // rnd.Add(5, k - 1) scripts the rat's draw in 0..4, and k tiles come back, capped at tileCount.
  // Starting three below the cap, both k = 4 and k = 5 reach it.
  for (int k = 1; k <= 5; ++k) {
    SetColumn(s(), 2, {3, 61});
    s().tilesLeft = s().tileCount - 3;
    Ready();
    rnd.Add(5, k - 1);
    Activate(2);
    EXPECT_EQ(s().tilesLeft, std::min(s().tileCount, s().tileCount - 3 + k));
    EXPECT_EQ(Inner(), Join({{"clip 17"}, Vanish(2, 2), {Picture(0, std::min(12, 9 + k))}}));
  }
}

TEST_F(SpecialTest, APistolTakesItselfAndTheTopOfEveryColumn) {
  // The pistol goes first, then the top of each non-empty column from 0 to 3. Column 1 is empty
  // and skipped, and column 2 loses both the pistol and the 4 beneath it.
  SetColumn(s(), 0, {1, 2, 3});
  SetColumn(s(), 2, {1, 2, 3, 4, -62});
  SetColumn(s(), 3, {4});
  Ready();
  Activate(2);
  EXPECT_EQ(s().counts, (std::array<std::int32_t, 4>{2, 0, 3, 0}));
  EXPECT_EQ(Inner(), Join({{"clip 15"}, Vanish(2, 5), Vanish(0, 3), Vanish(2, 4), Vanish(3, 1)}));
}

}  // namespace
}  // namespace morvane::test
