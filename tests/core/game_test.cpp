// A whole headless game, driven as the program drives it, and stray events during blocking calls.
#include "core/tables.h"
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

class HeadlessGame : public ::testing::Test {
 protected:
  HeadlessGame() { out.Attach(game.state()); }

  void ExpectSound() {
    EXPECT_EQ(CheckInvariants(game.state()), "");
    EXPECT_EQ(out.CheckScreen(), "");
  }
  int Total() const {
    const auto& c = game.state().counts;
    return c[0] + c[1] + c[2] + c[3];
  }
  // Level 1 on picture 0 (12 tiles, 26 parcels). Dealt parcels go in from below, so the
  // first ones dealt to a column end on top: columns 0..3 get 1 1 54 / 1 54 / 54 / 54 on top.
  void ScriptFirstLevel() {
    ScriptIdentityKinds(rnd);
    ScriptPicture(rnd, 0);
    const std::vector<Dealt> deal{{0, 0}, {0, 0}, {1, 0}, {0, 6}, {1, 6}, {2, 6}, {3, 6}};
    for (const Dealt& d : deal) ScriptArrival(rnd, 1, d.column, d.index);
    for (int k = 0; k < 19; ++k) ScriptArrival(rnd, 1, k % 4, 1 + (k / 4) % 3);  // 2, 3, 4
  }

  FakeOutward out;
  ScriptedRandom rnd;
  Game game{out, rnd};
};

TEST_F(HeadlessGame, FromTheFirstDealToTheEndByOverflow) {
  const GameState& g = game.state();
  game.Timer();  // before the first game nothing runs
  game.MouseDown(MouseButton::Left, 50, 100);
  EXPECT_TRUE(out.log.empty());

  ScriptFirstLevel();
  game.NewGame();
  ExpectSound();
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.tileCount, 12);
  EXPECT_EQ(Total(), 26);
  EXPECT_EQ(g.columns[0][g.counts[0]], 1);
  EXPECT_EQ(g.columns[3][g.counts[3]], 54);

  // Arrivals every 20 ticks; the plus-minus parcels change phase every 4.
  for (int t = 1; t <= 19; ++t) game.Timer();
  EXPECT_EQ(Total(), 26);
  EXPECT_EQ(g.columns[2][g.counts[2]], -54);
  out.ClearLog();
  ScriptArrival(rnd, 1, 2, 1);
  game.Timer();
  EXPECT_EQ(Total(), 27);
  EXPECT_EQ(g.columns[2][1], 2);
  EXPECT_EQ(WithPrefix(out.log, "clip").size(), 1u);
  game.Timer();  // tick 20 turns the plus-minus parcels back to PLUS
  EXPECT_EQ(g.columns[2][g.counts[2]], 54);
  ExpectSound();

  // Take the 1 from column 1, carry it over column 0 and drop it: a triple.
  game.MouseDown(MouseButton::Left, 150, 120);
  EXPECT_EQ(g.held, 1);
  game.MouseMove(60, 40);
  game.boxMouseUp(60, 40);
  EXPECT_EQ(g.score, 3);
  EXPECT_EQ(g.tilesLeft, 11);
  ExpectSound();

  // Four plus-minus parcels in their PLUS phase uncover the remaining tiles.
  for (int column = 0; column < 3; ++column) {
    game.MouseDown(MouseButton::Right, ColumnX(column) + 20, 200);
    ExpectSound();
  }
  EXPECT_EQ(g.tilesLeft, 2);
  EXPECT_EQ(g.level, 1);
  ScriptLevel(rnd, 2, 26, {{3, 0}, {3, 8}, {1, 1}, {3, 2}, {0, 3}});
  out.ClearLog();
  game.MouseDown(MouseButton::Middle, ColumnX(3) + 20, 200);
  EXPECT_EQ(g.level, 2);
  EXPECT_EQ(g.tilesLeft, 53);
  EXPECT_EQ(g.tick, 0);
  EXPECT_EQ(Total(), 5);
  EXPECT_EQ(WithPrefix(out.log, "next level").size(), 2u);
  EXPECT_EQ(WithPrefix(out.log, "clip 11").size(), 5u);
  EXPECT_FALSE(out.nextLevelShown);
  EXPECT_EQ(out.timerEnabled, 1);
  ExpectSound();

  // Calls from the dispatch square fill column 3 until an arrival no longer fits.
  int presses = 0;
  while (!g.gameOver) {
    ASSERT_LT(presses++, 20);
    ScriptArrival(rnd, 2, 3, presses % 2);
    game.MouseDown(MouseButton::Left, 400, 250);
    if (!g.gameOver) ExpectSound();
  }
  EXPECT_EQ(presses, 14 - 3 + 1);
  EXPECT_EQ(Total(), 0);
  EXPECT_EQ(out.gameOverShown, 1);
  EXPECT_EQ(out.highscores, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(g.score, 3);
  EXPECT_EQ(g.level, 2);
  ExpectSound();

  // Over: nothing acts until the start button begins a new game.
  out.ClearLog();
  game.Timer();
  game.Pause();
  game.MouseDown(MouseButton::Left, 400, 250);
  EXPECT_TRUE(out.log.empty());
  ScriptFirstLevel();
  game.Restart();
  EXPECT_FALSE(g.gameOver);
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.score, 0);
  EXPECT_TRUE(WithPrefix(out.log, "confirm").empty());
  ExpectSound();
  EXPECT_EQ(rnd.left(), 0u);
}

// Events that arrive while the core waits or shows a dialog (a timer tick in a modal loop, a
// click that slips through) are ignored: the game plays exactly as without them.
TEST(StrayEvents, AreIgnoredWhileAHandlerRuns) {
  struct Run {
    FakeOutward out;
    SeededRandom rnd{77};
    Game game{out, rnd};
    int stray = 0;
  };
  const auto play = [](Run& r, bool meddle) {
    r.out.Attach(r.game.state());
    r.out.confirmAnswer = true;
    if (meddle) {
      r.out.onBlockingCall = [&r] {
        ++r.stray;
        r.game.Timer();
        r.game.MouseDown(MouseButton::Left, 400, 250);
        r.game.MouseDown(MouseButton::Right, 60, 100);
        r.game.MouseMove(300, 0);
        r.game.boxMouseUp(60, 0);
        r.game.Pause();
        r.game.boxClick();
        r.game.Restart();
      };
    }
    r.game.NewGame();
    SeededRandom player(5);
    for (int k = 0; k < 20000; ++k) {
      switch (player.Next(6)) {
        case 0:
          r.game.MouseDown(MouseButton::Left, player.Next(500), player.Next(333));
          break;
        case 1:
          r.game.MouseDown(MouseButton::Right, player.Next(360), 100);
          break;
        case 2:
          r.game.boxMouseUp(player.Next(500), 0);
          break;
        case 3:
          r.game.MouseMove(player.Next(360), 0);
          break;
        default:
          r.game.Timer();
      }
      if (k % 5000 == 4999) r.game.Restart();
      ASSERT_EQ(CheckInvariants(r.game.state()), "") << k;
    }
  };
  Run quiet, meddled;
  play(quiet, false);
  play(meddled, true);
  EXPECT_GT(meddled.stray, 1000);
  EXPECT_EQ(meddled.out.log, quiet.out.log);
  EXPECT_EQ(meddled.game.state().columns, quiet.game.state().columns);
  EXPECT_EQ(meddled.game.state().score, quiet.game.state().score);
}

}  // namespace
}  // namespace morvane::test
