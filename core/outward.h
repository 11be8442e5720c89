// Outward: everything the game core asks of the world outside it. The core only calls these.
#pragma once

#include <cstdint>

namespace morvane {

// Implementations must not throw: a drawing or sound failure is theirs to absorb, so that
// no game action is left half done.
class Outward {
 public:
  virtual ~Outward() = default;

  // Copies the 55 x 20 cell of `code` to board pixel (x, y); code 0 is the empty cell.
  virtual void DrawParcel(int x, int y, int code) = 0;
  // DrawParcel(45 + 76 * column, 316 - 20 * slot, columns[column][slot]) of the current state.
  virtual void DrawSlot(int column, int slot) = 0;
  // ANDs vanish frame k (9..15) onto the 55 x 20 cell at (x, y).
  virtual void DrawVanishFrame(int k, int x, int y) = 0;
  // Dispatch square: `picture` with the first `tilesLeft` entries of `tileOrder` covered.
  virtual void DrawPicture() = 0;
  // Status line: level and score of the current state, captions in the current language.
  virtual void DrawStatus() = 0;
  // Redraws the whole board from the current state.
  virtual void Paint() = 0;
  // Starts clip n (1..18) if sound is on; 0 stops. Never waits for the clip.
  virtual void PlayClip(int n) = 0;
  // Shows what was drawn, then returns after more than ms milliseconds; runs no game event.
  virtual void WaitMs(int ms) = 0;
  // Enables or disables the 100 ms game clock Timer1.
  virtual void SetTimer1Enabled(bool enabled) = 0;
  // Shows (painted at once) or hides the pause notice PauseText.
  virtual void ShowPauseText(bool visible) = 0;
  // Shows (painted at once) or hides the notice Nextlevellabel.
  virtual void ShowNextLevelLabel(bool visible) = 0;
  // The modal game-over message; returns when the player has closed it.
  virtual void ShowGameOver() = 0;
  // The modal restart question; true when answered Yes (modal result 6).
  virtual bool ConfirmRestart() = 0;
  // The high-score table in entry mode with `score`; returns when the player has closed it.
  virtual void EnterHighscore(std::int32_t score) = 0;
};

}  // namespace morvane
