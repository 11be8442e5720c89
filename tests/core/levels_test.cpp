// New game, the level change with its deal, and the start button.
#include "core/tables.h"
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

using LevelTest = CoreTest;

// A deal over all columns that never offers a third equal parcel at the bottom.
const std::vector<Dealt> kSpread{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};

// Sums the four column counts, so a parcel held in the hand is not counted.
int Parcels(const GameState& s) {
  return s.counts[0] + s.counts[1] + s.counts[2] + s.counts[3];
}

TEST_F(LevelTest, NewGameStartsLevelOneWithASilentDeal) {
  s().score = 40;
  s().tick = 333;
  s().gameOver = true;
  SetColumn(s(), 2, {9, 9});
  ScriptIdentityKinds(rnd);
  // Picture 26 has 53 tiles, and (64 - 53) / 2 gives 5 by integer division, so only the first five
  // pairs are dealt.
  ScriptLevel(rnd, 1, 26, {{0, 0}, {3, 1}, {3, 4}, {1, 2}, {3, 3}});  // 53 tiles: 5 parcels
  Ready();
  game.NewGame();
  const GameState& g = game.state();
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.picture, 26);
  EXPECT_EQ(g.tileCount, 53);
  EXPECT_EQ(g.tilesLeft, 53);
  EXPECT_EQ(g.tick, 0);
  EXPECT_FALSE(g.gameOver);
  EXPECT_FALSE(g.paused);
  EXPECT_EQ(out.timerEnabled, 1);
  EXPECT_EQ(g.counts, (std::array<std::int32_t, 4>{1, 1, 0, 3}));
  // Column 3 receives indices 1, 4 and 3 in that order, and each enters at the bottom, so codes 2,
  // 50 and 4 end at rows 3, 2 and 1.
  EXPECT_EQ(g.columns[3][1], 4);  // pushed last, at the bottom
  EXPECT_EQ(g.columns[3][3], 2);
  EXPECT_EQ(g.columns[0][1], 1);
  EXPECT_EQ(g.columns[3][2], 50);

  // The deal of a new game is silent: it plays no clip and has no wait, unlike the deal that
  // follows a completed level.
  EXPECT_TRUE(WithPrefix(out.log, "clip").empty());
  EXPECT_TRUE(WithPrefix(out.log, "wait").empty());
  // Set-up begins by stopping the clock, then shows level 1 with score 0 and all 53 tiles of
  // picture 26 covered.
  EXPECT_EQ(Log(out.log.begin(), out.log.begin() + 3), (Log{"timer off", Status(1, 0), Picture(26, 53)}));
  // After the level set-up, every cell of the board is drawn once, then the clock runs.
  ASSERT_GE(out.log.size(), 62u);
  // The last 62 entries are a timer-on, then 60 slot draws column by column with rows 1 to 15
  // each, then a second timer-on; entry 17 is the 17th slot, which is column 1, row 2.
  const Log tail(out.log.end() - 62, out.log.end());
  EXPECT_EQ(tail[0], "timer on");  // the end of the level set-up
  EXPECT_EQ(tail[1], "slot 0:1=1");
  EXPECT_EQ(tail[17], "slot 1:2=0");
  EXPECT_EQ(tail[60], "slot 3:15=0");
  EXPECT_EQ(tail[61], "timer on");
}

TEST_F(LevelTest, TheDealSizeFollowsThePictureSize) {
  struct Case {
    int picture, parcels;
  };
  for (const Case& c : {Case{26, 5}, Case{0, 26}, Case{5, 26}, Case{3, 11}, Case{18, 11}}) {
    SetPlaying(s());
    ScriptIdentityKinds(rnd);
    ScriptLevel(rnd, 1, c.picture, kSpread);
    game.NewGame();
    EXPECT_EQ(Parcels(game.state()), c.parcels) << "picture " << c.picture;
    // This is parcels = (64 - tiles) / 2 rounded down, written without division: 53 tiles give 53
    // + 2 * 5 = 63 = 64 - 1.
    EXPECT_EQ(s().tileCount + 2 * c.parcels, 64 - (s().tileCount % 2));
  }
}

TEST_F(LevelTest, ADealCanGiveAColumnFifteenParcelsAndIgnoresTheRest) {
  ScriptIdentityKinds(rnd);
  // Picture 0 has 12 tiles, so 26 arrivals are drawn; all go to column 2, which stops at 15, and
  // TearDown still checks that every scripted draw was used.
  ScriptLevel(rnd, 1, 0, {{2, 0}, {2, 0}, {2, 1}, {2, 1}});  // 26 parcels to column 2
  game.NewGame();
  EXPECT_EQ(s().counts[2], 15);
  EXPECT_EQ(Parcels(s()), 15);
}

TEST_F(LevelTest, KindsArePermutedForTheGameAndTilesShuffledForTheLevel) {
  // The kind draws are Next(31) pairs: the pair 0, 1 swaps kinds 1 and 2, and the 999 pairs of 4
  // swap a kind with itself, 1000 swaps in all.
  rnd.Add(31, 0);  // swap kinds 1 and 2
  rnd.Add(31, 1);
  for (int k = 1; k < 1000; ++k) {
    rnd.Add(31, 4);
    rnd.Add(31, 4);
  }
  rnd.Add(30, 5);  // picture 5: tiles 25..30 and 33..38
  rnd.Add(12, 0);  // swap the first and the last tile
  rnd.Add(12, 11);
  // The tile shuffle takes 1001 pairs of Next(12) draws; only the first pair moves anything,
  // swapping positions 0 and 11.
  for (int k = 1; k < 1001; ++k) {
    rnd.Add(12, 3);
    rnd.Add(12, 3);
  }
  // Twelve tiles mean 26 parcels; column 0 gets k = 0, 4, ..., 24, seven parcels, so the first one
  // dealt rests at row 7 and the fifth at row 6.
  for (int k = 0; k < 26; ++k) ScriptArrival(rnd, 1, k % 4, (k / 4) % 2);
  game.NewGame();
  EXPECT_EQ(s().kindMap[1], 2);
  EXPECT_EQ(s().kindMap[2], 1);
  EXPECT_EQ(s().kindMap[3], 3);
  EXPECT_EQ(s().columns[0][7], 2);  // the first parcel dealt, index 0: kind 1 became 2
  EXPECT_EQ(s().columns[0][6], 1);  // the fifth, index 1: kind 2 became 1
  const std::vector<int> order(s().tileOrder.begin(), s().tileOrder.begin() + 12);
  EXPECT_EQ(order, (std::vector<int>{38, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 25}));
}

TEST_F(LevelTest, NewGameEmptiesTheHandBeforeAnythingElse) {
  s().held = 7;
  s().heldColumn = 2;
  s().paused = true;
  Ready();
  ScriptIdentityKinds(rnd);
  ScriptLevel(rnd, 1, 26, kSpread);
  game.NewGame();
  ASSERT_FALSE(out.log.empty());
  EXPECT_EQ(out.log.front(), Cell(2, 15, 0));
  EXPECT_EQ(s().held, 0);
  // A new game started while paused runs, and the pause notice goes with the pause.
  EXPECT_FALSE(s().paused);
  EXPECT_FALSE(out.pauseTextShown);
}

TEST_F(LevelTest, CompletingALevelClearsTheBoardAndDealsTheNextOneAudibly) {
  SetColumn(s(), 0, {1, 2});
  SetColumn(s(), 3, {4});
  s().held = 5;  // the hand survives a level change
  s().heldColumn = 1;
  s().tick = 77;
  Ready();
  ScriptLevel(rnd, 2, 26, {{1, 8}, {2, 0}, {1, 1}, {2, 2}, {1, 3}});  // codes 5, 1, 2, 3, 4
  game.StartLevel();
  // Each occupied cell fades through vanish frames 9 to 15 with a 10 ms wait after each, top of
  // column 0 first; empty columns add nothing.
  Log expected{"timer off", "clip 12"};
  for (const char* cell : {"0:2", "0:1", "3:1"}) {
    for (int k = 9; k <= 15; ++k) {
      expected.push_back("vanish " + std::to_string(k) + " " + cell);
      expected.push_back("wait 10");
    }
  }
  // Each dealt parcel plays clip 11 and redraws its column from row 1 up, because it enters at the
  // bottom: rows 1 to 3 of column 1 read 5, then 2 5, then 4 2 5.
  expected.insert(expected.end(),
                  {"next level on", "wait 1000",  "next level off", "wait 100",   Status(2, 0),
                   Picture(26, 53),                                              //
                   "clip 11",       "slot 1:1=5", "wait 100",                    //
                   "clip 11",       "slot 2:1=1", "wait 100",                    //
                   "clip 11",       "slot 1:1=2", "slot 1:2=5",     "wait 100",  //
                   "clip 11",       "slot 2:1=3", "slot 2:2=1",     "wait 100",  //
                   "clip 11",       "slot 1:1=4", "slot 1:2=2",     "slot 1:3=5", "wait 100"});
  expected.push_back("timer on");
  EXPECT_EQ(out.log, expected);
  EXPECT_EQ(s().level, 2);
  EXPECT_EQ(s().tick, 0);
  EXPECT_EQ(s().held, 5);
  EXPECT_EQ(s().counts, (std::array<std::int32_t, 4>{0, 3, 2, 0}));
}

// One Restart scenario: the state before it, the fake's answer to the question, whether the
// question must be asked and whether a new game must follow.
struct RestartCase {
  const char* name;
  bool gameOver;
  std::int32_t score;
  bool answer;
  bool asks;
  bool newGame;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << c.name;
}

class RestartTest : public CoreTest, public ::testing::WithParamInterface<RestartCase> {};

// Only the Yes case both asks and starts over, so only there is the score offered as a highscore,
// right after the question.
TEST_P(RestartTest, AsksOnlyWhenPointsWouldBeLost) {
  const RestartCase& c = GetParam();
  s().gameOver = c.gameOver;
  s().score = c.score;
  SetColumn(s(), 1, {3, 4});
  out.confirmAnswer = c.answer;
  Ready();
  if (c.newGame) {
    ScriptIdentityKinds(rnd);
    ScriptLevel(rnd, 1, 26, kSpread);
  }
  game.Restart();
  EXPECT_EQ(WithPrefix(out.log, "confirm").size(), c.asks ? 1u : 0u);
  const bool offered = c.newGame && c.asks;
  EXPECT_EQ(out.highscores, offered ? std::vector<std::int32_t>{c.score} : std::vector<int>{});
  if (offered) {
    EXPECT_EQ(From(out.log, "confirm")[1], "highscore " + std::to_string(c.score));
  }
  EXPECT_EQ(s().score, c.newGame ? 0 : c.score);
  // With picture 26 only five parcels are dealt and kSpread gives column 1 just one, so row 2
  // reads 0 after a new game and keeps the 4 otherwise.
  EXPECT_EQ(s().columns[1][2], c.newGame ? 0 : 4);
  EXPECT_FALSE(s().gameOver);
  EXPECT_EQ(out.log.back(), "timer on");
  // A running game stops the clock first; after a game over only the new level stops it.
  const std::size_t stops = (c.gameOver ? 0 : 1) + (c.newGame ? 1 : 0);
  // The Yes case stops the clock twice, before the question and at the new level; No stops it once
  // and still ends with the clock running.
  EXPECT_EQ(WithPrefix(out.log, "timer off").size(), stops);
  EXPECT_EQ(out.log.front(), stops > 0 ? "timer off" : "confirm");
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartTest,
                         ::testing::Values(RestartCase{"AfterGameOver", true, 50, true, false,
                                                       true},
                                           RestartCase{"ScoreZero", false, 0, false, false, true},
                                           RestartCase{"Yes", false, 120, true, true, true},
                                           RestartCase{"No", false, 120, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::test
