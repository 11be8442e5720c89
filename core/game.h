// Game: the rules of the game on one GameState, reaching out only through Outward.
#pragma once

#include <climits>
#include <cstdint>

#include "game_state.h"
#include "outward.h"
#include "random.h"

namespace morvane {

enum class MouseButton { Left, Right, Middle };

class Game {
 public:
  // No game runs until the first NewGame: until then every handler but Restart is ignored.
  Game(Outward& out, Random& random) : out_(out), random_(random) { state_.gameOver = true; }

  const GameState& state() const { return state_; }
  // For tests and tools that need to set up a position; the program never calls it.
  GameState& mutableState() { return state_; }

  // Event handlers.
  void Timer();  // one tick of Timer1
  void MouseDown(MouseButton button, int x, int y);
  void MouseMove(int x, int y);   // with or without a pressed button
  void boxMouseUp(int x, int y);  // release of any button
  void boxClick();                // left click on the board or PauseText
  void Pause();                   // PauseBtn
  void Restart();                 // StartBtn

  // New game and levels.
  void NewGame();
  void StartLevel();

  // Board operations.
  void PushParcel(int column, std::int32_t code);
  void PickUp(int column);
  void DropHeld(int column);
  void ChangeTilesLeft(std::int32_t delta);

  // Clock.
  // How many of the coming ticks would do nothing but count: no special changes phase and no
  // parcel arrives. While paused or over, ticks do nothing at all: kTicksNeverAct.
  static constexpr int kTicksNeverAct = INT32_MAX;
  int QuietTicks() const;
  // Counts up to n ticks, no more than QuietTicks allows, exactly as that many Timer calls
  // would, but without their round trip through the clock.
  void CountQuietTicks(int n);
  std::int32_t ChooseArrival(int column);
  void EndByOverflow(int column, std::int32_t code);

  // Special parcels.
  void ActivateTop(int column);

  // Removal animations.
  void VanishTop(int column);
  void FlyOut(int column);
  void ClearTriple(int column);
  void ClearTrio(int column);
  void ClearPair(int column);

 private:
  // Marks a handler as running; a handler entered again from inside an outward call (a
  // modal loop, a wait) is ignored so that it never sees a half-finished operation.
  class Busy;

  void DrawRow(int column, int row, std::int32_t code);
  void EraseHandCell();
  void Arrive();  // an arrival in a random column: the tick's and the dispatch square's
  void MatchTest(int column);
  void Magnet(int column, bool positive);
  void Wave(int column);
  void Eater(int column);

  GameState state_;
  Outward& out_;
  Random& random_;
  bool busy_ = false;
};

}  // namespace morvane
