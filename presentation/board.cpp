/*
 * Draws the game board into its own RGB surface from the sprite sheets and the game state:
 * parcels, vanish frames, the level picture with its covered tiles, and level and score with
 * captions. Each public Draw method calls a private helper that only draws, then reports the
 * touched rectangle to the listener. Paint calls the helpers directly, so a full repaint reports
 * one rectangle. Sheets, state and language flag are held by reference, must outlive the Board and
 * are read at each draw.
 */
#include "presentation/board.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace morvane {

namespace {

// ParcelSheet layout: cell column 4, rows 9..15 hold the vanish frames.
constexpr int kVanishColumn = 4;
// Vanish frames use rows 9..15 of column 4, below the rows 0..8 that ParcelCellOf gives codes
// 32..40, so the two never share a cell.
constexpr int kFirstVanishFrame = 9;
constexpr int kLastVanishFrame = 15;
constexpr int kTile = 15;
constexpr int kTilesPerRow = 8;
// Digit faces lie in the sheet's first row and their shadow masks in the row below, digit d at x =
// 16 * d.
constexpr int kDigitWidth = 16;
constexpr int kDigitHeight = 25;
// Each place restores its face plus the room of its shadow.
constexpr int kPlaceRestoreWidth = kDigitWidth + kShadowOffset;
constexpr int kPlaceRestoreHeight = kDigitHeight + kShadowOffset;

struct Captions {
  QString level;
  QString score;
};

Captions CaptionsFor(std::int32_t tongue) {
  if (tongue == 1) return {QStringLiteral("Stufe:"), QStringLiteral("Punkte:")};
  return {QStringLiteral("Level:"), QStringLiteral("Score:")};
}

// A QImage over the board's own pixels, so text lands straight on the board.
QImage ImageOver(Surface& surface) {
  // The image wraps the surface's memory and stride without copying, so painting writes into the
  // board; it must not outlive the surface, which holds because it is a local of Status.
  return QImage(surface.bits(), surface.width(), surface.height(), surface.stride(),
                QImage::Format_RGB888);
}

}  // namespace

ParcelCell ParcelCellOf(int code) {
  if (code >= -65 && code <= -50) return {3, -code - 50};
  if (code >= 0 && code <= 31) return {code / 16, code % 16};
  if (code >= 32 && code <= 40) return {4, code - 32};
  if (code >= 50 && code <= 65) return {2, code - 50};
  return {0, 0};
}

Board::Board(const SpriteSheets& sheets, const GameState& state, const std::int32_t& tongue)
    : sheets_(sheets),
      state_(state),
      tongue_(tongue),
      board_(kBoardWidth, kBoardHeight),
      panel_(kDispatchSize, kDispatchSize),
      captionFont_(QStringLiteral("Arial")) {
  // Pixel size, not points: the board is a fixed pixel picture whatever the screen's DPI.
  captionFont_.setPixelSize(11);
  captionFont_.setBold(true);
  const QFontMetrics metrics(captionFont_);
  captionAscent_ = metrics.ascent();
  int widest = 0;
  for (std::int32_t tongue : {0, 1}) {
    const Captions captions = CaptionsFor(tongue);
    widest = std::max({widest, metrics.horizontalAdvance(captions.level),
                       metrics.horizontalAdvance(captions.score)});
  }
  // Room for the shadow, plus a little for glyphs that overhang their advance.
  captionAreaWidth_ = widest + kShadowOffset + 2;
  captionAreaHeight_ = metrics.height() + kShadowOffset + 1;
  // Until the first full repaint the board shows at least the empty board, never black.
  Blit(board_, 0, 0, kBoardWidth, kBoardHeight, sheets_.background, 0, 0, Rop::SrcCopy);
}

void Board::Changed(int x, int y, int w, int h) {
  if (changed_) changed_(x, y, w, h);
}

void Board::ParcelAt(int x, int y, int code) {
  const ParcelCell cell = ParcelCellOf(code);
  Blit(board_, x, y, kCellWidth, kCellHeight, sheets_.parcels, kCellWidth * cell.column,
       kCellHeight * cell.row, Rop::SrcCopy);
}

void Board::DrawParcel(int x, int y, int code) {
  ParcelAt(x, y, code);
  Changed(x, y, kCellWidth, kCellHeight);
}

// Slots count from 1, so entry 0 of a column is never drawn; an out-of-range column or slot draws
// nothing and returns false, so DrawSlot reports nothing.
bool Board::SlotAt(int column, int slot) {
  if (column < 0 || column >= kColumns || slot < 1 || slot > kSlots) return false;
  ParcelAt(ColumnX(column), SlotY(slot), state_.columns[column][slot]);
  return true;
}

void Board::DrawSlot(int column, int slot) {
  if (SlotAt(column, slot)) Changed(ColumnX(column), SlotY(slot), kCellWidth, kCellHeight);
}

// SrcAnd keeps only the bits the frame leaves set, so each frame darkens the cell as it stands
// rather than replacing it; k outside 9..15 neither draws nor notifies.
void Board::DrawVanishFrame(int k, int x, int y) {
  if (k < kFirstVanishFrame || k > kLastVanishFrame) return;
  Blit(board_, x, y, kCellWidth, kCellHeight, sheets_.parcels, kCellWidth * kVanishColumn,
       kCellHeight * k, Rop::SrcAnd);
  Changed(x, y, kCellWidth, kCellHeight);
}

void Board::Picture() {
  if (state_.picture < 0 || state_.picture >= kPictureCount) return;
  const int x0 = 0;
  const int y0 = PictureTop(state_.picture);
  // Each picture has two stacked squares at y0: the lower one fills the panel, then every covered
  // tile is copied from the same place in the upper one.
  Blit(panel_, 0, 0, kDispatchSize, kDispatchSize, sheets_.pictures, x0, y0 + kDispatchSize,
       Rop::SrcCopy);
  const int covered = std::clamp<std::int32_t>(state_.tilesLeft, 0,
                                               static_cast<std::int32_t>(state_.tileOrder.size()));
  for (int k = 0; k < covered; ++k) {
    const int t = state_.tileOrder[k];
    if (t >= kTilesPerRow * kTilesPerRow) continue;  // not a tile of the 8 x 8 grid
    // Tile t lies at column t % 8, row t / 8, 15 pixels each: t = 10 lands at (30, 15).
    const int tx = kTile * (t % kTilesPerRow);
    const int ty = kTile * (t / kTilesPerRow);
    Blit(panel_, tx, ty, kTile, kTile, sheets_.pictures, x0 + tx, y0 + ty, Rop::SrcCopy);
  }
  Blit(board_, kDispatchX, kDispatchY, kDispatchSize, kDispatchSize, panel_, 0, 0, Rop::SrcCopy);
}

void Board::DrawPicture() {
  Picture();
  Changed(kDispatchX, kDispatchY, kDispatchSize, kDispatchSize);
}

void Board::Number(std::int32_t value, int y) {
  value = std::min(value, kLargestShown);
  char text[16];
  // %7d right-aligns into seven characters with leading spaces; a space or other non-digit leaves
  // only the restored background, so 42 shows in places 5 and 6 alone.
  std::snprintf(text, sizeof text, "%7d", static_cast<int>(value));
  for (int i = 0; i < kPlaces; ++i) {
    const int x = kStatusX + kPlaceWidth * i;
    Blit(board_, x, y, kPlaceRestoreWidth, kPlaceRestoreHeight, sheets_.background, x, y,
         Rop::SrcCopy);
    const char ch = text[i];
    if (ch < '0' || ch > '9') continue;
    const int d = ch - '0';
    // The shadow mask is ANDed 3 pixels down and right, then the face is ORed over it at the place
    // itself.
    Blit(board_, x + kShadowOffset, y + kShadowOffset, kDigitWidth, kDigitHeight, sheets_.digits,
         kDigitWidth * d, kDigitHeight, Rop::SrcAnd);
    Blit(board_, x, y, kDigitWidth, kDigitHeight, sheets_.digits, kDigitWidth * d, 0,
         Rop::SrcPaint);
  }
}

void Board::DrawNumber(std::int32_t value, int y) {
  Number(value, y);
  // From place 0 to the shadow of place 6: 16 * 6 + 19 = 115 pixels wide, 28 high.
  Changed(kStatusX, y, kPlaceWidth * (kPlaces - 1) + kPlaceRestoreWidth, kPlaceRestoreHeight);
}

void Board::Status() {
  // Clear the old captions first: after a language change a shorter caption would otherwise
  // leave the tail of the longer one behind.
  for (int y : {kLevelCaptionY, kScoreCaptionY}) {
    Blit(board_, kStatusX, y, captionAreaWidth_, captionAreaHeight_, sheets_.background, kStatusX,
         y, Rop::SrcCopy);
  }
  // The numbers come after the clearing because the score caption area starts at row 66, inside
  // the level digits' restored rows 42..70; clearing last would cut into them.
  Number(state_.score, kScoreY);
  Number(state_.level, kLevelY);

  const Captions captions = CaptionsFor(tongue_);
  QImage image = ImageOver(board_);
  QPainter painter(&image);
  painter.setFont(captionFont_);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(QColor(0, 0, 0));
  // drawText takes the baseline, hence the ascent; the black copy is drawn first so the white text
  // lands over its shadow.
  painter.drawText(kStatusX + kShadowOffset, kLevelCaptionY + kShadowOffset + captionAscent_,
                   captions.level);
  painter.drawText(kStatusX + kShadowOffset, kScoreCaptionY + kShadowOffset + captionAscent_,
                   captions.score);
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(kStatusX, kLevelCaptionY + captionAscent_, captions.level);
  painter.drawText(kStatusX, kScoreCaptionY + captionAscent_, captions.score);
}

void Board::DrawStatus() {
  Status();
  const int right = std::max(kStatusX + kPlaceWidth * (kPlaces - 1) + kPlaceRestoreWidth,
                             kStatusX + captionAreaWidth_);
  const int bottom = std::max(kScoreY + kPlaceRestoreHeight, kScoreCaptionY + captionAreaHeight_);
  Changed(kStatusX, kLevelCaptionY, right - kStatusX, bottom - kLevelCaptionY);
}

void Board::Paint() {
  // The background copy erases everything first, so the helpers draw onto a clean board.
  Blit(board_, 0, 0, kBoardWidth, kBoardHeight, sheets_.background, 0, 0, Rop::SrcCopy);
  for (int column = 0; column < kColumns; ++column) {
    for (int slot = 1; slot <= kSlots; ++slot) SlotAt(column, slot);
  }
  // Also the parcel in the hand, so that it is still seen after a pause.
  if (state_.held != 0 && state_.heldColumn >= 0 && state_.heldColumn < kColumns) {
    ParcelAt(ColumnX(state_.heldColumn), kHandY, state_.held);
  }
  Status();
  Picture();
  Changed(0, 0, kBoardWidth, kBoardHeight);
}

}  // namespace morvane
