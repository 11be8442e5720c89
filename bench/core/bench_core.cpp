// Ticks per second and random-play events per second of the core alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/game.h"

namespace morvane {
namespace {

class NullOutward final : public Outward {
 public:
  void DrawParcel(int, int, int) override {}
  void DrawSlot(int, int) override {}
  void DrawVanishFrame(int, int, int) override {}
  void DrawPicture() override {}
  void DrawStatus() override {}
  void Paint() override {}
  void PlayClip(int) override {}
  void WaitMs(int) override {}
  void SetTimer1Enabled(bool) override {}
  void ShowPauseText(bool) override {}
  void ShowNextLevelLabel(bool) override {}
  void ShowGameOver() override {}
  bool ConfirmRestart() override { return true; }
  void EnterHighscore(std::int32_t) override {}
};

// The player's choices come from a cheap generator so the figure is the core's.
class XorShift {
 public:
  std::uint32_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  int Below(int n) { return static_cast<int>((std::uint64_t{(*this)()} * n) >> 32); }

 private:
  std::uint64_t state_ = 0x2545f4914f6cdd1dull;
};

// Clock ticks on a running board; a game that overflows is set back to its first deal,
// so the figure is ticks, not new games.
void BM_Ticks(benchmark::State& bench) {
  NullOutward out;
  SeededRandom random(1);
  Game game(out, random);
  game.NewGame();
  const GameState start = game.state();
  for (auto _ : bench) {
    game.Timer();
    if (game.state().gameOver) game.mutableState() = start;
  }
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_Ticks);

// Random play: ticks, presses of all buttons (dispatch square included), moves and
// releases, pauses and restarts, with new games when one ends.
void BM_RandomPlay(benchmark::State& bench) {
  NullOutward out;
  SeededRandom random(2);
  Game game(out, random);
  XorShift player;
  game.NewGame();
  for (auto _ : bench) {
    const int roll = player.Below(100);
    const int x = player.Below(520) - 10, y = player.Below(333);
    if (game.state().gameOver || roll == 0) {
      game.Restart();
    } else if (game.state().paused) {
      game.boxClick();
    } else if (roll < 50) {
      game.Timer();
    } else if (roll < 65) {
      game.MouseDown(MouseButton::Left, x, y);
    } else if (roll < 70) {
      game.MouseDown(roll < 68 ? MouseButton::Right : MouseButton::Middle, x, y);
    } else if (roll < 85) {
      game.MouseMove(x, y);
    } else if (roll < 99) {
      game.boxMouseUp(x, y);
    } else {
      game.Pause();
    }
  }
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_RandomPlay);

}  // namespace
}  // namespace morvane
