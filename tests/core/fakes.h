// Test doubles for the core: an Outward that records every call and keeps a model of the
// board's cells, and a Random that plays a script and fails the test when it runs out.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/outward.h"
#include "core/random.h"

namespace morvane::test {

// Log entries: "draw C:R code" for a cell of column C, row R (row 15 is the hand row),
// "slot C:R=code" (code as stored at the call), "vanish K C:R", "picture P covered N" and
// "status level L score S" (what they show at the call), "paint",
// "clip N", "wait MS", "timer on|off", "pause text on|off", "next level on|off", "game over",
// "confirm", "highscore SCORE".
class FakeOutward : public Outward {
 public:
  // The cell model: what each of the 4 x 15 cells shows (row 15 doubles as the hand row).
  static constexpr int kVanished = -1000;  // a cell darkened by a vanish frame
  using Screen = std::array<std::array<int, 16>, 4>;

  explicit FakeOutward(bool logging = true) : logging_(logging) {}
  void Attach(const GameState& state) { state_ = &state; }

  std::vector<std::string> log;
  bool confirmAnswer = false;
  int timerEnabled = -1;  // -1 never set, else 0 or 1
  bool pauseTextShown = false;
  bool nextLevelShown = false;
  int gameOverShown = 0;
  std::vector<std::int32_t> highscores;
  // Runs inside WaitMs and the dialogs: lets a test re-enter the game as a stray event would.
  std::function<void()> onBlockingCall;

  const Screen& screen() const { return screen_; }
  // Empty when every cell shows what the state holds, else the first difference.
  std::string CheckScreen() const;
  void ClearLog() { log.clear(); }

  void DrawParcel(int x, int y, int code) override;
  void DrawSlot(int column, int slot) override;
  void DrawVanishFrame(int k, int x, int y) override;
  void DrawPicture() override;
  void DrawStatus() override;
  void Paint() override;
  void PlayClip(int n) override { Log("clip " + std::to_string(n)); }
  void WaitMs(int ms) override;
  void SetTimer1Enabled(bool enabled) override;
  void ShowPauseText(bool visible) override;
  void ShowNextLevelLabel(bool visible) override;
  void ShowGameOver() override;
  bool ConfirmRestart() override;
  void EnterHighscore(std::int32_t score) override;

 private:
  void Log(std::string entry) {
    if (logging_) log.push_back(std::move(entry));
  }
  void Blocking() {
    if (onBlockingCall) onBlockingCall();
  }

  bool logging_;
  const GameState* state_ = nullptr;
  Screen screen_{};
};

struct ScriptExhausted {};

// Each entry may name the n it expects to be asked for (0: any n).
class ScriptedRandom : public Random {
 public:
  std::int32_t Next(std::int32_t n) override;

  void Add(std::int32_t n, std::int32_t value) { script_.push_back({n, value}); }
  void Add(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) script_.push_back({0, v});
  }
  std::size_t left() const { return script_.size(); }

 private:
  struct Entry {
    std::int32_t n;
    std::int32_t value;
  };
  std::deque<Entry> script_;
};

// Script pieces for the draws of NewGame and StartLevel.
void ScriptIdentityKinds(ScriptedRandom& rnd);         // 1000 swaps of a kind with itself
void ScriptPicture(ScriptedRandom& rnd, int picture);  // the picture, no shuffle
// One arrival in `column` of ArrivalCodes[index] at level `level` (accepting a special).
void ScriptArrival(ScriptedRandom& rnd, int level, int column, int index);
// NewGame with identity kinds, `picture` and a deal of (64 - tiles) / 2 parcels taking
// (column, index) pairs from `deal` in turn.
struct Dealt {
  int column;
  int index;
};
void ScriptLevel(ScriptedRandom& rnd, int level, int picture, const std::vector<Dealt>& deal);

// Sets column i to `codes`, bottom first, and its count.
void SetColumn(GameState& s, int column, std::vector<std::int32_t> codes);
// A running level-1 game on picture 0 (12 tiles, all covered), identity kinds, empty board.
void SetPlaying(GameState& s);

// Log helpers: the entries from the first one equal to `from`, and entries with a prefix.
std::vector<std::string> From(const std::vector<std::string>& log, const std::string& from);
std::vector<std::string> WithPrefix(const std::vector<std::string>& log, const std::string& p);
std::string Cell(int column, int row, int code);  // "draw C:R code"
std::string Status(int level, int score);        // "status level L score S"
std::string Picture(int picture, int covered);   // "picture P covered N"

}  // namespace morvane::test
