// The soak: a bot plays seeded random games for a million ticks and more, and every rule of
// the game state is checked after every event. MORVANE_SOAK_SEED replays a seed,
// MORVANE_SOAK_TICKS changes the length.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/codes.h"
#include "core/game.h"
#include "core/invariants.h"
#include "tests/core/fakes.h"

namespace morvane::test {
namespace {

// An unset or empty variable gives the fallback. strtoull stops at the first non-digit and returns
// 0 when no digits lead the text, so text that is not a number yields 0, not the fallback.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The game's random source. In crowd mode most columns drawn are column 0, so that deals
// pile up to fifteen and arrivals overflow early.
class SoakRandom : public Random {
 public:
  explicit SoakRandom(std::uint64_t seed) : engine_(seed) {}
  std::int32_t Next(std::int32_t n) override {
    // Only four-way draws are skewed. In crowd mode a nonzero first Draw(4), three times in four,
    // returns column 0. Otherwise a fresh Draw(4) decides, so column 0 comes out with chance 3/4 +
    // 1/16 = 13/16.
    if (crowd && n == 4 && Draw(4) != 0) return 0;
    return Draw(n);
  }
  bool crowd = false;

 private:
  std::int32_t Draw(std::int32_t n) {
    // Uniform over 0..n-1.
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
  }
  std::mt19937_64 engine_;
};

// Counters of rare situations reached; a full-length run requires most of them to be above zero.
struct Coverage {
  long games = 0, levelsDone = 0, dealtFifteen = 0, dropsOnEmpty = 0, refusedDrops = 0;
  long triples = 0, activations = 0, restartYes = 0, restartNo = 0, pauses = 0, stray = 0;
};

class Bot {
 public:
  // The game's random source gets the seed XORed with a constant. The bot's choices and the game's
  // draws therefore come from separate streams, yet one seed replays both.
  explicit Bot(std::uint64_t seed) : rng_(seed), random_(seed ^ 0x9e3779b97f4a7c15ull) {
    out_.Attach(game_.state());
    // Runs on every blocking call of the core, and one call in fifty injects a random event
    // re-entrantly.
    out_.onBlockingCall = [this] {
      // Now and then an event slips in while the core waits or shows a dialog.
      // The state is mid-operation here, so nothing is checked until the handler returns.
      if (Chance(50)) {
        ++cov_.stray;
        Stray();
      }
    };
  }

  // Plays until `ticks` timer events have been sent; stops at the first broken rule.
  void Play(long ticks) {
    NewGame();
    // HasFatalFailure ends the loop at the first failed ASSERT in Check, so the output shows the
    // first broken rule rather than a cascade.
    while (ticks_ < ticks && !::testing::Test::HasFatalFailure()) {
      Step();
    }
  }
  const Coverage& coverage() const { return cov_; }
  long events() const { return events_; }

 private:
  const GameState& s() const { return game_.state(); }
  // True with probability 1/oneIn; Pick is inclusive at both ends.
  bool Chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(rng_) == 0; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  static int Centre(int column) { return ColumnX(column) + 27; }

  void NewGame() {
    // One game in six uses crowd mode, and it is set before NewGame runs.
    random_.crowd = Chance(6);
    game_.NewGame();
    ++cov_.games;
    AfterLevelStart();
    Check("NewGame");
  }

  void AfterLevelStart() {
    // Counts the columns at fifteen right after a level starts, which is what dealtFifteen
    // measures.
    for (int i = 0; i < kColumns; ++i) {
      if (s().counts[i] == 15) ++cov_.dealtFifteen;
    }
  }

  void Step() {
    // After the end, the bot sends only a restart (one time in four) or ticks. A restart from
    // there is counted as a new game without any confirmation.
    if (s().gameOver) {
      if (Chance(4)) {
        Send("Restart after the end", [this] { game_.Restart(); });
        random_.crowd = Chance(6);
        ++cov_.games;
        AfterLevelStart();
      } else {
        Tick();
      }
      return;
    }
    // While paused, the bot sends boxClick one time in three and otherwise a tick.
    if (s().paused) {
      if (Chance(3)) {
        Send("boxClick", [this] { game_.boxClick(); });
      } else {
        Tick();
      }
      return;
    }
    // Roll 0..999 splits the events: 45% ticks, 17% smart moves, 8% activations, 26% random mouse
    // events, 1.5% presses in a fixed box, 1% pauses, 0.3% restarts and 1.2% boxClick.
    const int roll = Pick(0, 999);
    if (roll < 450) {
      Tick();
    } else if (roll < 620) {
      SmartMove();
    } else if (roll < 700) {
      ActivateASpecial();
    } else if (roll < 960) {
      RandomEvent();
    } else if (roll < 975) {
      // A press with any button at a random point with x in 355..473 and y in 191..309.
      Send("dispatch", [this] { game_.MouseDown(RandomButton(), Pick(355, 473), Pick(191, 309)); });
    } else if (roll < 985) {
      ++cov_.pauses;
      Send("Pause", [this] { game_.Pause(); });
    } else if (roll < 988) {
      const bool yes = Chance(2);
      out_.confirmAnswer = yes;
      // The bot counts a confirmation only when the score is positive, and sets the fake's answer
      // beforehand. A new game is counted when nothing was asked or the answer was yes.
      const bool asks = s().score > 0;
      Send("Restart", [this] { game_.Restart(); });
      if (asks) ++(yes ? cov_.restartYes : cov_.restartNo);
      if (!asks || yes) {
        ++cov_.games;
        AfterLevelStart();
      }
    } else {
      Send("boxClick", [this] { game_.boxClick(); });
    }
  }

  MouseButton RandomButton() {
    const int b = Pick(0, 5);
    // Buttons are weighted 3:2:1 for left, right and middle.
    return b < 3 ? MouseButton::Left : b < 5 ? MouseButton::Right : MouseButton::Middle;
  }

  void RandomEvent() {
    // The ranges include negative coordinates, so points outside the board are exercised too.
    const int x = Pick(-30, 530), y = Pick(-10, 340);
    switch (Pick(0, 2)) {
      case 0:
        Send("MouseDown", [&] { game_.MouseDown(RandomButton(), x, y); });
        break;
      case 1:
        Send("MouseMove", [&] { game_.MouseMove(x, y); });
        break;
      default:
        Release(x, y);
    }
  }

  void Stray() {
    const int x = Pick(-30, 530), y = Pick(-10, 340);
    // These calls go straight to the game, not through Send. They add no event, no score check and
    // no Check, and they include nested Timer and Restart calls.
    switch (Pick(0, 5)) {
      case 0:
        game_.MouseDown(RandomButton(), x, y);
        break;
      case 1:
        game_.MouseMove(x, y);
        break;
      case 2:
        game_.boxMouseUp(x, y);
        break;
      case 3:
        game_.Timer();
        break;
      case 4:
        game_.Pause();
        break;
      default:
        game_.Restart();
    }
  }

  void Release(int x, int y) {
    // The hand and the target's count are captured before the release. Still holding afterwards in
    // a running, unpaused game counts as a refused drop. Going from empty to one parcel counts as
    // a drop on an empty column.
    const int target = ReleaseColumn(x);
    const bool holding = s().held != 0;
    const int before = s().counts[target];
    Send("boxMouseUp", [&] { game_.boxMouseUp(x, y); });
    if (holding && s().held != 0 && !s().gameOver && !s().paused) ++cov_.refusedDrops;
    if (holding && s().held == 0 && before == 0 && s().counts[target] == 1) ++cov_.dropsOnEmpty;
  }

  // Carries a parcel where it completes a triple, a trio or a pair if one is to be had,
  // else where it lands on its own kind, else anywhere.
  void SmartMove() {
    if (s().held != 0) {
      // When already holding, the bot drops over a random column's centre at y 60.
      Release(Centre(Pick(0, 3)), 60);
      return;
    }
    // Scores every move from one column to another. A 4 completes a triple (the target's top two
    // equal the carried code, 54 excluded), a 3 puts 35 onto 36, a 2 matches the target's top and
    // a 1 is anything else. A tie replaces the best one time in three, so equal moves vary.
    int bestFrom = -1, bestTo = -1, bestValue = 0;
    for (int from = 0; from < kColumns; ++from) {
      const int nf = s().counts[from];
      if (nf == 0) continue;
      const std::int32_t t = AbsCode(s().columns[from][nf]);
      for (int to = 0; to < kColumns; ++to) {
        const int n = s().counts[to];
        // A target already at kPlayLimit or above is skipped.
        if (to == from || n >= kPlayLimit) continue;
        // AbsCode results are compared by value, so the placeholders -1 and -2 for missing parcels
        // never equal t or each other.
        const std::int32_t a1 = n >= 1 ? AbsCode(s().columns[to][n]) : -1;
        const std::int32_t a2 = n >= 2 ? AbsCode(s().columns[to][n - 1]) : -2;
        int value = 1;
        if (a1 == t && a2 == t && t != 54)
          value = 4;
        else if (t == 35 && a1 == 36)
          value = 3;
        else if (a1 == t)
          value = 2;
        if (value > bestValue || (value == bestValue && Chance(3))) {
          bestValue = value;
          bestFrom = from;
          bestTo = to;
        }
      }
    }
    // With no parcel to move anywhere, the bot sends a tick instead.
    if (bestFrom < 0) return Tick();
    const std::int32_t scoreBefore = s().score;
    // Press at y 100 over the source, carry at y 20, then release over the target at y 20.
    Send("press", [&] { game_.MouseDown(MouseButton::Left, Centre(bestFrom), 100); });
    Send("carry", [&] { game_.MouseMove(Centre(bestTo), 20); });
    Release(Centre(bestTo), 20);
    // A triple is credited only when the score actually rose.
    if (bestValue == 4 && s().score > scoreBefore) ++cov_.triples;
  }

  void ActivateASpecial() {
    // Up to four random columns are tried for a special on top with an empty hand; if none is
    // found, a tick is sent.
    for (int tries = 0; tries < 4; ++tries) {
      const int column = Pick(0, 3);
      const int n = s().counts[column];
      if (n > 0 && IsSpecial(s().columns[column][n]) && s().held == 0) {
        ++cov_.activations;
        Send("activate", [&] {
          game_.MouseDown(Chance(2) ? MouseButton::Right : MouseButton::Middle, Centre(column),
                          120);
        });
        // The button comes up over the column, as after a real right click.
        if (!s().gameOver) Release(Centre(column), 120);
        return;
      }
    }
    Tick();
  }

  void Tick() {
    // Only timer events count toward the budget given to Play.
    ++ticks_;
    Send("Timer", [this] { game_.Timer(); });
  }

  template <typename F>
  void Send(const char* what, F&& event) {
    // Level, score and running state are captured before the event so that transitions can be
    // detected afterwards.
    const std::int32_t level = s().level, score = s().score;
    const bool running = !s().gameOver;
    event();
    ++events_;
    // Counts a completed level when a running game's level rose by exactly one and the score did
    // not fall.
    if (running && s().level == level + 1 && s().score >= score) {
      ++cov_.levelsDone;
      AfterLevelStart();
    }
    // Within a game the score never falls; only a new game sets it back to 0.
    if (s().score < score && !(s().score == 0 && s().level == 1)) {
      FAIL() << what << " lowered the score from " << score << " to " << s().score;
    }
    Check(what);
  }

  void Check(const char* what) {
    // CheckInvariants returns an empty string when every rule holds and otherwise a description of
    // the fault.
    const std::string fault = CheckInvariants(s());
    ASSERT_EQ(fault, "") << "after " << what << " (event " << events_ << ")";
    const std::string screen = out_.CheckScreen();
    ASSERT_EQ(screen, "") << "after " << what << " (event " << events_ << ")";
    // A finished game must have an empty hand, and a running one a level of at least 1.
    if (s().gameOver) {
      ASSERT_EQ(s().held, 0) << "the game ended with a parcel in the hand";
    } else {
      ASSERT_GE(s().level, 1);
    }
  }

  // Members are built in declaration order, so random_ and out_ exist before game_ is constructed
  // from them.
  std::mt19937_64 rng_;
  SoakRandom random_;
  FakeOutward out_{false};
  Game game_{out_, random_};
  Coverage cov_;
  long ticks_ = 0, events_ = 0;
};

TEST(CoreSoak, RandomGamesKeepEveryRule) {
  // Without MORVANE_SOAK_SEED the seed comes from random_device. It is printed and recorded so
  // that a failure can be replayed.
  const std::uint64_t seed = EnvNumber("MORVANE_SOAK_SEED", std::random_device{}());
  const long ticks = static_cast<long>(EnvNumber("MORVANE_SOAK_TICKS", 1'000'000));
  std::printf("soak seed %llu (replay with MORVANE_SOAK_SEED=%llu), %ld ticks\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), ticks);
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("soak seed " + std::to_string(seed));

  Bot bot(seed);
  bot.Play(ticks);
  const Coverage& c = bot.coverage();
  std::printf(
      "%ld events, %ld games, %ld levels completed, %ld triples, %ld activations, "
      "%ld deals of fifteen, %ld drops on empty columns, %ld refused drops, "
      "%ld restarts answered yes and %ld no, %ld pauses, %ld stray events\n",
      bot.events(), c.games, c.levelsDone, c.triples, c.activations, c.dealtFifteen, c.dropsOnEmpty,
      c.refusedDrops, c.restartYes, c.restartNo, c.pauses, c.stray);
  // Coverage minimums apply only from 1,000,000 ticks up.
  if (ticks >= 1'000'000) {
    // A full-length run reaches the rare corners; a short replay need not.
    EXPECT_GT(c.games, 100);
    EXPECT_GT(c.levelsDone, 0);
    EXPECT_GT(c.dealtFifteen, 0);
    EXPECT_GT(c.dropsOnEmpty, 0);
    EXPECT_GT(c.refusedDrops, 0);
    EXPECT_GT(c.restartYes, 0);
    EXPECT_GT(c.restartNo, 0);
  }
}

}  // namespace
}  // namespace morvane::test
