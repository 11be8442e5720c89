// Board: the 500 x 333 board surface and everything drawn on it.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/game_state.h"
#include "presentation/sprite_sheets.h"
#include "presentation/surface.h"

namespace morvane {

// The cell of ParcelSheet that a parcel code is drawn with.
struct ParcelCell {
  int column;
  int row;
  friend bool operator==(const ParcelCell&, const ParcelCell&) = default;
};
ParcelCell ParcelCellOf(int code);

// Board pixel positions of the status line.
inline constexpr int kStatusX = 357;    // left edge of digit place 1 and of the captions
inline constexpr int kPlaceWidth = 16;  // one digit place
inline constexpr int kPlaces = 7;
inline constexpr int kLevelY = 42;  // top of the level digits
inline constexpr int kScoreY = 80;  // top of the score digits
inline constexpr int kLevelCaptionY = 28;
inline constexpr int kScoreCaptionY = 66;
inline constexpr int kShadowOffset = 3;
inline constexpr int kLargestShown = 9999999;

// Draws on its own surface only; a view presents the surface (see BoardView). Every drawing
// operation tells the change listener which rectangle it touched.
class Board {
 public:
  // `tongue` is the language flag (1 German, anything else English), read at every DrawStatus.
  Board(const SpriteSheets& sheets, const GameState& state, const std::int32_t& tongue);

  // The 55 x 20 cell of `code` at (x, y).
  void DrawParcel(int x, int y, int code);
  // The parcel of slot j (1..15) of column c (0..3) in its place.
  void DrawSlot(int column, int slot);
  // ANDs vanish frame k (9..15) onto the cell at (x, y).
  void DrawVanishFrame(int k, int x, int y);
  // The level picture in the dispatch square, the first `tilesLeft` tiles of `tileOrder` covered.
  void DrawPicture();
  // Level and score with their captions.
  void DrawStatus();
  // `value` in the seven digit places whose faces start at row y.
  void DrawNumber(std::int32_t value, int y);
  // The whole board from the game state, including the parcel in the hand.
  void Paint();

  const Surface& surface() const { return board_; }

  using ChangeListener = std::function<void(int x, int y, int w, int h)>;
  void SetChangeListener(ChangeListener listener) { changed_ = std::move(listener); }

 private:
  void ParcelAt(int x, int y, int code);
  bool SlotAt(int column, int slot);
  void Picture();
  void Status();
  void Number(std::int32_t value, int y);
  void Changed(int x, int y, int w, int h);

  const SpriteSheets& sheets_;
  const GameState& state_;
  const std::int32_t& tongue_;
  Surface board_;
  Surface panel_;  // the dispatch square while it is being composed
  QFont captionFont_;
  int captionAscent_ = 0;
  int captionAreaWidth_ = 0;  // covers the widest caption of either language, with its shadow
  int captionAreaHeight_ = 0;
  ChangeListener changed_;
};

}  // namespace morvane
