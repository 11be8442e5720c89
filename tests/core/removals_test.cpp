// The removal animations: their state changes and their exact drawing.
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

using RemovalTest = CoreTest;

// Appends a step of the animations: clip 4, the draws, then the pause unless last.
void Step(Log& log, std::initializer_list<std::string> draws, bool wait = true) {
  // Every frame of these animations starts by selecting clip 4. A "wait 50" follows each frame
  // except the final erase, so the last Step of a sequence passes wait = false.
  log.push_back("clip 4");
  log.insert(log.end(), draws);
  if (wait) log.push_back("wait 50");
}

TEST_F(RemovalTest, VanishTopEmptiesTheSlotFirstThenDarkensIt) {
  // Column 1 holds 5 in slot 1 and 6 in slot 2, so the 6 is the parcel that vanishes.
  SetColumn(s(), 1, {5, 6});
  Ready();
  std::vector<int> countsSeen;
  // Runs at each blocking wait and packs count and slot 2 into one number. Count 1 with slot 2
  // already 0 gives 1 * 100 + 0 = 100, so seven 100s show that the state changed before the first
  // frame was drawn.
  out.onBlockingCall = [&] { countsSeen.push_back(s().counts[1] * 100 + s().columns[1][2]); };
  game.VanishTop(1);
  Log expected;
  // The seven vanish frames are numbered 9 through 15, each names column:slot 1:2 and each is
  // followed by "wait 10".
  for (int k = 9; k <= 15; ++k) {
    expected.push_back("vanish " + std::to_string(k) + " 1:2");
    expected.push_back("wait 10");
  }
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(countsSeen, std::vector<int>(7, 100));  // count 1, slot 2 already 0
  // The parcel beneath the vanished one is left untouched.
  EXPECT_EQ(s().columns[1][1], 5);

  out.ClearLog();
  game.VanishTop(2);  // empty column: no frame, no wait
  EXPECT_TRUE(out.log.empty());
}

TEST_F(RemovalTest, FlyOutClimbsToTheHandRowAndRedrawsTheHand) {
  // Thirteen parcels of code 1 fill slots 1..13, and then the top one is overwritten with -53
  // without changing the count.
  SetColumn(s(), 0, std::vector<std::int32_t>(13, 1));
  s().columns[0][13] = -53;
  s().held = -56;  // a parcel of either phase in the hand is drawn again
  s().heldColumn = 3;
  Ready();
  game.FlyOut(0);
  Log expected;
  // The parcel climbs one row per step from slot 13. It draws itself one row higher and erases the
  // row it left. At row 15 it is erased without a pause, and the hand's parcel is then redrawn at
  // heldColumn 3, row 15.
  Step(expected, {Cell(0, 14, -53), Cell(0, 13, 0)});
  Step(expected, {Cell(0, 15, -53), Cell(0, 14, 0)});
  Step(expected, {Cell(0, 15, 0)}, false);
  expected.push_back(Cell(3, 15, -56));
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(s().counts[0], 12);
  EXPECT_EQ(s().columns[0][13], 0);
}

TEST_F(RemovalTest, FlyOutFromSlotFifteenOnlyErasesTheTopRow) {
  // With fifteen parcels the top already sits on row 15. There is nothing to climb, so the log is
  // one clip and one erase with no wait.
  SetColumn(s(), 2, std::vector<std::int32_t>(15, 4));
  Ready();
  game.FlyOut(2);
  EXPECT_EQ(out.log, (Log{"clip 4", Cell(2, 15, 0)}));
  EXPECT_EQ(s().counts[2], 14);
  EXPECT_EQ(s().columns[2][15], 0);
}

TEST_F(RemovalTest, ClearingOperationsNeedEnoughParcels) {
  // Column 0 has two parcels, fewer than the three that ClearTriple and ClearTrio take. Column 1
  // has one and column 2 none, fewer than ClearPair's two. Each call must return without drawing
  // or changing a count.
  SetColumn(s(), 0, {1, 1});
  SetColumn(s(), 1, {35});
  Ready();
  game.ClearTriple(0);
  game.ClearTrio(0);
  game.ClearPair(1);
  game.ClearPair(2);
  EXPECT_TRUE(out.log.empty());
  EXPECT_EQ(s().counts[0], 2);
  EXPECT_EQ(s().counts[1], 1);
}

TEST_F(RemovalTest, ClearTripleOnAFullColumnRisesOnceThenLeaves) {
  // Eleven fillers plus three make fourteen, so the cleared three sit in slots 12..14 and one rise
  // brings the top to row 15.
  std::vector<std::int32_t> codes(11, 2);
  codes.insert(codes.end(), {-9, 9, -9});  // blinks and rises with the top's code
  SetColumn(s(), 1, codes);
  Ready();
  game.ClearTriple(1);
  Log expected;
  // Four blink cycles: erase all three, then redraw all three. Every one is redrawn with the top's
  // code -9, even the middle one that holds 9.
  for (int k = 0; k < 4; ++k) {
    Step(expected, {Cell(1, 14, 0), Cell(1, 13, 0), Cell(1, 12, 0)});
    Step(expected, {Cell(1, 14, -9), Cell(1, 13, -9), Cell(1, 12, -9)});
  }
  // One rise draws the top's code on row 15 and clears slot 12. Rows 13, 14 and 15 then empty one
  // per step.
  Step(expected, {Cell(1, 15, -9), Cell(1, 12, 0)});
  Step(expected, {Cell(1, 13, 0)});
  Step(expected, {Cell(1, 14, 0)});
  Step(expected, {Cell(1, 15, 0)}, false);
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(s().counts[1], 11);
  EXPECT_EQ(s().columns[1][12] | s().columns[1][13] | s().columns[1][14], 0);
}

TEST_F(RemovalTest, ClearTripleLowInAColumnRisesThroughEveryRow) {
  // An 8 at the bottom with three 1s above it in slots 2..4, so the three must rise through most
  // of the column.
  SetColumn(s(), 3, {8, 1, 1, 1});
  Ready();
  game.ClearTriple(3);
  // The blinks are 8 steps of 5 entries (clip, three cells, wait), which makes 40 entries. The
  // leaving tail erases rows 13, 14 and 15 in 3 + 3 + 2 = 8 entries.
  const Log rise(out.log.begin() + 40, out.log.end() - 8);  // between blinks and leaving
  // Eleven rises of four entries each: clip, drawn cell, erased cell, wait.
  ASSERT_EQ(rise.size(), 11u * 4);                          // s = 4..14
  for (int s = 4; s <= 14; ++s) {
    const auto at = rise.begin() + (s - 4) * 4;
    // At rise s the code is drawn at s + 1 and row s - 2 is cleared. For example, s = 4 draws row
    // 5 and clears row 2, which held the lowest 1.
    EXPECT_EQ(Log(at, at + 4), (Log{"clip 4", Cell(3, s + 1, 1), Cell(3, s - 2, 0), "wait 50"}));
  }
  EXPECT_EQ(s().counts[3], 1);
  // Only the 8 beneath the three remains.
  EXPECT_EQ(s().columns[3][1], 8);
}

TEST_F(RemovalTest, ClearTrioKeepsTheThreeDesignsInOrder) {
  std::vector<std::int32_t> codes(11, 5);
  // From bottom to top the three designs are 32, 34 and 33, and each blink redraws every design in
  // its own slot.
  codes.insert(codes.end(), {32, 34, 33});
  SetColumn(s(), 2, codes);
  Ready();
  game.ClearTrio(2);
  Log expected;
  for (int k = 0; k < 4; ++k) {
    Step(expected, {Cell(2, 14, 0), Cell(2, 13, 0), Cell(2, 12, 0)});
    Step(expected, {Cell(2, 14, 33), Cell(2, 13, 34), Cell(2, 12, 32)});
  }
  // The three keep their order while rising: after the first rise, row 15 shows 33, row 14 shows
  // 34 and row 13 shows 32. Each later rise shifts them up one row and frees the row below.
  Step(expected, {Cell(2, 15, 33), Cell(2, 14, 34), Cell(2, 13, 32), Cell(2, 12, 0)});
  Step(expected, {Cell(2, 15, 34), Cell(2, 14, 32), Cell(2, 13, 0)});
  Step(expected, {Cell(2, 15, 32), Cell(2, 14, 0)});
  Step(expected, {Cell(2, 15, 0)}, false);
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(s().counts[2], 11);
  EXPECT_EQ(s().columns[2][11], 5);
  EXPECT_EQ(s().columns[2][12] | s().columns[2][13] | s().columns[2][14], 0);
}

TEST_F(RemovalTest, ClearPairDrawsTheEmblemHalves) {
  std::vector<std::int32_t> codes(12, 6);
  // Slot 13 holds 36 and slot 14 holds 35, with 35 on top.
  codes.insert(codes.end(), {36, 35});
  SetColumn(s(), 0, codes);
  Ready();
  game.ClearPair(0);
  Log expected;
  for (int k = 0; k < 4; ++k) {
    Step(expected, {Cell(0, 14, 0), Cell(0, 13, 0)});
    Step(expected, {Cell(0, 14, 35), Cell(0, 13, 36)});
  }
  // The two halves rise together: 35 reaches row 15 with 36 under it, then 36 takes row 15, then
  // the row empties.
  Step(expected, {Cell(0, 15, 35), Cell(0, 14, 36), Cell(0, 13, 0)});
  Step(expected, {Cell(0, 15, 36), Cell(0, 14, 0)});
  Step(expected, {Cell(0, 15, 0)}, false);
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(s().counts[0], 12);
  EXPECT_EQ(s().columns[0][13] | s().columns[0][14], 0);
}

}  // namespace
}  // namespace morvane::test
