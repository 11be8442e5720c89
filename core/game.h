// Game: the rules of the game on one GameState, reaching out only through Outward.
#pragma once

#include <cstdint>

#include "game_state.h"
#include "outward.h"
#include "random.h"

namespace morvane {

enum class MouseButton { Left, Right, Middle };

class Game {
 public:
  Game(Outward& out, Random& random) : out_(out), random_(random) {}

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
  GameState state_;
  Outward& out_;
  Random& random_;
};

}  // namespace morvane
