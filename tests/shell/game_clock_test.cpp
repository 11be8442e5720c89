// The game clock wakes only for the ticks that act and counts the quiet ones in between.
#include <gtest/gtest.h>

#include <QTest>
#include <climits>

#include "shell/game_clock.h"
#include "tests/core/fakes.h"
#include "tests/shell/shell_fixture.h"

namespace morvane {
namespace {

// A game whose every fifth tick acts (ticks 4, 9, 14, ...); paused, none does.
struct FiveTickGame {
  std::int64_t tick = 0;
  int quietCounted = 0;
  int acted = 0;
  bool paused = false;

  int Quiet() const { return paused ? INT32_MAX : static_cast<int>(4 - tick % 5); }
  GameClock::Game Hooks() {
    return {[this] { return Quiet(); },
            [this](int n) {
              ASSERT_LE(n, Quiet()) << "counted a tick that acts";
              tick += n;
              quietCounted += n;
            }};
  }
  // What the main window does with a wake: the tick as a game event, which restarts the clock.
  void Wake(GameClock& clock) {
    clock.CatchUp();
    if (clock.TakeDueTick()) {
      ASSERT_EQ(Quiet(), 0) << "woke for a quiet tick";
      ++tick;
      ++acted;
      clock.stop();
      clock.start();
    }
    clock.EventEnded();
  }
};

class GameClockTest : public ::testing::Test {
 protected:
  GameClockTest() {
    clock.SetGame(game.Hooks());
    clock.SetClock([this] { return now; });
  }
  std::int64_t now = 1000;
  FiveTickGame game;
  GameClock clock;
};

TEST_F(GameClockTest, SleepsThroughQuietTicksAndCountsThemWhenAnEventNeedsThem) {
  clock.start();
  EXPECT_TRUE(clock.isActive());
  EXPECT_EQ(clock.plannedWakeMs(), 500);  // the fifth tick is the first that acts

  now += 250;  // a mouse event: the two ticks due by now are counted first
  clock.CatchUp();
  EXPECT_EQ(game.tick, 2);
  clock.EventEnded();
  EXPECT_EQ(clock.plannedWakeMs(), 250);

  now += 250;
  game.Wake(clock);
  EXPECT_EQ(game.tick, 5);
  EXPECT_EQ(game.acted, 1);
  EXPECT_EQ(game.quietCounted, 4);
  EXPECT_EQ(clock.plannedWakeMs(), 500);
}

TEST_F(GameClockTest, AGameThatNeverActsPlansNoWakeButTheClockStaysOn) {
  game.paused = true;
  clock.start();
  EXPECT_TRUE(clock.isActive());
  EXPECT_EQ(clock.plannedWakeMs(), -1);
  now += 5000;
  clock.CatchUp();
  EXPECT_EQ(game.tick, 0);

  game.paused = false;  // resumed by a click: ticks go on from the clock's own rhythm
  now += 30;
  clock.EventEnded();
  EXPECT_EQ(clock.plannedWakeMs(), 470);
  clock.stop();
  EXPECT_FALSE(clock.isActive());
  EXPECT_EQ(clock.plannedWakeMs(), -1);
  EXPECT_FALSE(clock.TakeDueTick());
}

// An event that blocks for a while (an animation) loses the ticks that fell due meanwhile,
// all but the last, which comes late, as a busy thread's timer does.
TEST_F(GameClockTest, TicksDueWhileAnEventRanAreLostButTheLast) {
  clock.start();
  now += 50;
  clock.CatchUp();
  now += 1180;  // twelve ticks fell due
  clock.EventEnded();
  EXPECT_EQ(game.tick, 0);
  EXPECT_EQ(clock.plannedWakeMs(), 370);  // tick 12 late and quiet, then 13..15 quiet, 16 acts
  now += 370;
  game.Wake(clock);
  EXPECT_EQ(game.quietCounted, 4);
  EXPECT_EQ(game.acted, 1);
}

TEST_F(GameClockTest, WakesOnTheTimerOnlyForTicksThatAct) {
  GameClock real;
  real.SetGame(game.Hooks());
  real.setInterval(20);
  QObject::connect(&real, &GameClock::tick, [&] { game.Wake(real); });
  real.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return game.acted >= 3; }, 5000));
  EXPECT_EQ(real.wakes(), 3);
  EXPECT_EQ(game.quietCounted, 12);
}

// In the program: a paused game never wakes the process; a running one wakes for the ticks
// that change a special's phase, and its tick count keeps the clock's rhythm.
struct ProgramClock : test::ShellTest {};

TEST_F(ProgramClock, WakesOnlyWhileSomethingCanChange) {
  Preset("tongue", "0");
  Start();
  GameClock& clock = Main().Timer1();
  GameState& state = Main().game().mutableState();
  ASSERT_TRUE(clock.isActive());

  Main().Pause();
  const int wakesPaused = clock.wakes();
  const std::int32_t tickPaused = state.tick;
  QTest::qWait(350);
  EXPECT_EQ(clock.wakes(), wakesPaused);
  EXPECT_EQ(state.tick, tickPaused);

  // Resumed with one special of period 3 and no arrival due for a while.
  test::SetColumn(state, 0, {50});
  for (int c = 1; c < kColumns; ++c) test::SetColumn(state, c, {});
  state.tick = 1;
  emit Main().box()->clicked();
  ASSERT_FALSE(state.paused);
  const int wakesBefore = clock.wakes();
  EXPECT_TRUE(QTest::qWaitFor([&] { return clock.wakes() - wakesBefore >= 4; }, 5000));
  emit Main().box()->moved(0, 0);  // an event brings the count up to date
  const std::int32_t ticks = state.tick - 1;
  // Ticks 3, 6, 9 and 12 act; the ten or so between them only count.
  EXPECT_GE(ticks, 12);
  EXPECT_LE(clock.wakes() - wakesBefore, ticks / 3 + 1);
  EXPECT_EQ(std::abs(state.columns[0][1]), 50);
}

}  // namespace
}  // namespace morvane
