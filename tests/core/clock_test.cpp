// The game clock: phases, arrivals, the arrival rule, the end by overflow, pause and resume.
#include <random>

#include "core/tables.h"
#include "tests/core/fixture.h"

namespace morvane::test {
namespace {

using ClockTest = CoreTest;

TEST_F(ClockTest, SpecialsChangePhaseOnTicksThatAreMultiplesOfTheirPeriod) {
  struct Case {
    std::int32_t tick;
    std::int32_t code;
    bool flips;
  };
  const Case cases[] = {
      {0, 50, true},  {0, -51, true}, {0, 55, true},  {0, 62, true},  {0, 65, true},
      {8, 54, true},  {8, 56, false}, {8, -51, true}, {8, 50, false}, {3, 50, true},
      {5, 52, true},  {6, -53, true}, {6, 60, true},  {9, 55, true},  {12, 55, false},
      {4, 55, false}, {0, 7, false},  {0, 36, false}, {0, 32, false},
  };
  for (const Case& c : cases) {
    SetPlaying(s());
    SetColumn(s(), 2, {1, c.code});
    SetColumn(s(), 3, {c.code});  // every column counts, the last one too
    s().tick = c.tick;
    Ready();
    game.Timer();
    const std::int32_t now = c.flips ? -c.code : c.code;
    EXPECT_EQ(s().columns[2][2], now) << "tick " << c.tick << " code " << c.code;
    EXPECT_EQ(s().columns[3][1], now) << "tick " << c.tick << " code " << c.code;
    Log expected{"timer off"};
    if (c.flips) {
      expected.push_back("slot 2:2=" + std::to_string(now));
      expected.push_back("slot 3:1=" + std::to_string(now));
    }
    expected.push_back("timer on");
    EXPECT_EQ(out.log, expected) << "tick " << c.tick << " code " << c.code;
    EXPECT_EQ(s().tick, c.tick + 1);
  }
}

TEST_F(ClockTest, EveryTwentiethTickBringsAParcelFromBelow) {
  SetColumn(s(), 1, {2, 3});
  Ready();
  for (int t = 1; t <= 19; ++t) game.Timer();
  EXPECT_EQ(s().counts[1], 2);
  EXPECT_TRUE(WithPrefix(out.log, "clip").empty());
  out.ClearLog();
  ScriptArrival(rnd, 1, 1, 3);  // code 4
  game.Timer();
  EXPECT_EQ(out.log,
            (Log{"timer off", "clip 11", "slot 1:1=4", "slot 1:2=2", "slot 1:3=3", "timer on"}));
  EXPECT_EQ(s().tick, 20);
}

// The count starts again at 0 long before it could overflow, at a tick where the clock's
// rules act exactly as they would have on the next one.
TEST_F(ClockTest, TheTickCountWrapsWithoutChangingItsRules) {
  SetColumn(s(), 0, {1, 50, -55, 60});
  s().tick = kTickWrap - 1;
  Ready();
  ScriptArrival(rnd, 1, 2, 1);  // an arrival is due, as at every multiple of 20
  game.Timer();
  EXPECT_EQ(s().tick, 0);
  EXPECT_EQ(s().counts[2], 1);
  game.Timer();  // tick 0: every special changes phase
  EXPECT_EQ(s().tick, 1);
  EXPECT_EQ(s().columns[0], (std::array<std::int32_t, 16>{0, 1, -50, 55, -60}));

  // Even a count beyond the wrap, which no game reaches, moves on without overflowing.
  s().tick = INT32_MAX;
  game.Timer();
  EXPECT_GE(s().tick, 0);
  EXPECT_LT(s().tick, kTickWrap);
}

TEST_F(ClockTest, AnArrivalIntoThirteenPlaysOnIntoFourteenEndsTheGame) {
  SetColumn(s(), 0, std::vector<std::int32_t>(13, 2));
  SetColumn(s(), 1, std::vector<std::int32_t>(14, 3));
  s().tick = 19;
  Ready();
  ScriptArrival(rnd, 1, 0, 0);
  game.Timer();
  EXPECT_EQ(s().counts[0], 14);
  EXPECT_FALSE(s().gameOver);

  s().tick = 19;
  s().score = 5;
  s().held = 4;
  s().heldColumn = 2;
  out.Paint();
  out.ClearLog();
  ScriptArrival(rnd, 1, 1, 0);
  game.Timer();
  EXPECT_TRUE(s().gameOver);
  EXPECT_EQ(s().counts, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(s().held, 0);  // the game ends with an empty hand
  EXPECT_EQ(s().score, 5);
  EXPECT_EQ(out.timerEnabled, 1);
  // The overflow reaches the hand row, then the board empties column by column from the top.
  const Log tail = From(out.log, "wait 50");
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(out.log[out.log.size() - tail.size() - 2], "slot 1:14=3");
  EXPECT_EQ(out.log[out.log.size() - tail.size() - 1], "slot 1:15=3");
  EXPECT_EQ(tail[1], "clip 18");
  Log vanished;
  for (const std::string& e : WithPrefix(tail, "vanish 9 ")) vanished.push_back(e.substr(9));
  Log expected;
  for (int j = 14; j >= 1; --j) expected.push_back("0:" + std::to_string(j));
  for (int j = 15; j >= 1; --j) expected.push_back("1:" + std::to_string(j));
  EXPECT_EQ(vanished, expected);
  EXPECT_EQ(Log(tail.end() - 4, tail.end()),
            (Log{Cell(2, 15, 0), "game over", "highscore 5", "timer on"}));

  out.ClearLog();
  for (int t = 0; t < 40; ++t) game.Timer();  // later ticks do nothing
  EXPECT_TRUE(out.log.empty());
}

TEST_F(ClockTest, NoHighscoreEntryForAGameWithoutPoints) {
  SetColumn(s(), 3, std::vector<std::int32_t>(14, 1));
  s().tick = 39;
  ScriptArrival(rnd, 1, 3, 1);
  game.Timer();
  EXPECT_TRUE(s().gameOver);
  EXPECT_EQ(out.gameOverShown, 1);
  EXPECT_TRUE(out.highscores.empty());
}

TEST_F(ClockTest, ArrivalNeverMakesThreeEqualParcelsAtTheBottom) {
  struct Case {
    std::vector<std::int32_t> column;
    std::vector<int> indices;  // drawn ArrivalCodes indices, the last one accepted
    std::int32_t code;
  };
  const Case cases[] = {
      {{2, 2}, {1, 1, 2}, 3},    // two refusals of a third 2
      {{2, 2, 2}, {2}, 3},       // only slots 1 and 2 count
      {{2, 3}, {1}, 2},          // not equal at the bottom
      {{2}, {1}, 2},             // a single parcel
      {{-50, -50}, {4}, 50},     // exact values: 50 differs from -50
      {{50, 50, 9}, {4, 0}, 1},  // 50 refused
      {{4, 4, 4, 4, 4}, {3, 3, 2}, 3},
  };
  for (const Case& c : cases) {
    SetPlaying(s());
    SetColumn(s(), 1, c.column);
    for (int index : c.indices) {
      rnd.Add(8, index);
      if (ArrivalCodes[index] >= 50) rnd.Add(3, 0);
    }
    EXPECT_EQ(game.ChooseArrival(1), c.code);
    EXPECT_EQ(rnd.left(), 0u);
  }
}

TEST_F(ClockTest, ASpecialPassesOnlyWhenTheOneInThreeDrawIsZero) {
  rnd.Add(8, 6);  // 54
  rnd.Add(3, 1);
  rnd.Add(8, 5);  // 51
  rnd.Add(3, 2);
  rnd.Add(8, 7);  // 55
  rnd.Add(3, 0);
  EXPECT_EQ(game.ChooseArrival(0), 55);
}

TEST_F(ClockTest, OrdinaryArrivalsPassThroughTheKindMap) {
  s().kindMap[3] = 17;
  s().kindMap[17] = 3;
  rnd.Add(8, 2);
  EXPECT_EQ(game.ChooseArrival(0), 17);
}

TEST_F(ClockTest, TheLevelDecidesWhichCodesCanArrive) {
  // The span asked for, and the newest eligible code (the last index of the span).
  struct Case {
    std::int32_t level;
    std::int32_t span;
    std::int32_t newest;
  };
  const Case cases[] = {
      {0, 8, 55},   {1, 8, 55},   {2, 9, 5},    {3, 10, 56},  {7, 14, 52},
      {8, 16, 36},  {12, 20, 61}, {13, 23, 34}, {19, 29, 60}, {20, 31, 13},
      {21, 32, 14}, {37, 48, 30}, {38, 49, 31}, {45, 49, 31}, {-3, 8, 55},
  };
  for (const Case& c : cases) {
    s().level = c.level;
    rnd.Add(c.span, c.span - 1);
    if (c.newest >= 50) rnd.Add(3, 0);
    EXPECT_EQ(game.ChooseArrival(2), c.newest) << "level " << c.level;
  }
  // Level 1: four ordinary designs and the specials 50, 51, 54, 55.
  std::vector<std::int32_t> level1;
  s().level = 1;
  for (int i = 0; i < 8; ++i) {
    rnd.Add(8, i);
    if (i >= 4) rnd.Add(3, 0);
    level1.push_back(game.ChooseArrival(0));
  }
  EXPECT_EQ(level1, (std::vector<std::int32_t>{1, 2, 3, 4, 50, 51, 54, 55}));
}

TEST_F(ClockTest, PausedTicksStandStill) {
  SetColumn(s(), 0, {50});
  s().tick = 7;
  Ready();
  game.Pause();
  EXPECT_TRUE(s().paused);
  EXPECT_EQ(out.log, (Log{"paint", "pause text on"}));
  out.ClearLog();
  for (int t = 0; t < 50; ++t) game.Timer();
  EXPECT_EQ(s().tick, 7);
  EXPECT_EQ(s().counts[0], 1);
  EXPECT_TRUE(out.log.empty());

  game.Pause();  // already paused
  EXPECT_TRUE(out.log.empty());
  game.boxClick();
  EXPECT_FALSE(s().paused);
  EXPECT_EQ(out.log, (Log{"paint", "pause text off"}));
  out.ClearLog();
  game.boxClick();  // not paused
  EXPECT_TRUE(out.log.empty());
}

// The clock sleeps through the ticks that QuietTicks names, so they must be exactly the ticks
// that change nothing, and counting them must leave the game as the ticks themselves would.
TEST_F(ClockTest, QuietTicksAreExactlyTheTicksThatOnlyCount) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> ordinary(1, 31), special(50, 65), sign(0, 1), percent(0, 99);
  for (int round = 0; round < 300; ++round) {
    SetPlaying(s());
    // Column 0 stays empty for the arrival, so that it can be scripted.
    for (int c = 1; c < kColumns; ++c) {
      std::vector<std::int32_t> codes(std::uniform_int_distribution<int>(0, 12)(gen));
      for (auto& code : codes) {
        code = percent(gen) < 15 ? special(gen) * (sign(gen) ? -1 : 1) : ordinary(gen);
      }
      SetColumn(s(), c, codes);
    }
    s().tick = round % 3 == 0 ? kTickWrap - 1 - round % 40 : std::uniform_int_distribution<int>(0, 999)(gen);
    Ready();
    const GameState before = s();
    const int quiet = game.QuietTicks();
    ASSERT_LT(quiet, 20);

    game.CountQuietTicks(quiet + 3);  // never beyond the quiet ones
    const std::int32_t counted = s().tick;
    s().tick = before.tick;
    for (int t = 0; t < quiet; ++t) game.Timer();
    EXPECT_EQ(s().tick, counted) << "round " << round;
    EXPECT_EQ(s().columns, before.columns) << "round " << round;
    EXPECT_EQ(out.log.size(), 2u * quiet) << "round " << round;
    EXPECT_TRUE(WithPrefix(out.log, "timer").size() == out.log.size()) << "round " << round;

    out.ClearLog();
    if ((std::int64_t{s().tick} + 1) % kTickWrap % 20 == 0) ScriptArrival(rnd, 1, 0, 0);
    game.Timer();
    EXPECT_GT(out.log.size(), 2u) << "round " << round << ": the tick after the quiet ones acts";
  }
}

TEST_F(ClockTest, WhilePausedOrOverNoTickEverActs) {
  SetColumn(s(), 1, {50, 7});
  s().tick = 5;
  Ready();
  EXPECT_EQ(game.QuietTicks(), 1);  // tick 6 changes the phase of 50
  game.Pause();
  EXPECT_EQ(game.QuietTicks(), Game::kTicksNeverAct);
  game.CountQuietTicks(40);
  EXPECT_EQ(s().tick, 5);
  s().paused = false;
  s().gameOver = true;
  EXPECT_EQ(game.QuietTicks(), Game::kTicksNeverAct);
  game.CountQuietTicks(40);
  EXPECT_EQ(s().tick, 5);
}

TEST_F(ClockTest, PauseIsRefusedAfterTheGameHasEnded) {
  s().gameOver = true;
  Ready();
  game.Pause();
  EXPECT_FALSE(s().paused);
  EXPECT_TRUE(out.log.empty());
}

}  // namespace
}  // namespace morvane::test
